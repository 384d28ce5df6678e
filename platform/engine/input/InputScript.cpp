/*
 * Builds a timeline of input events and plays it into an InputSystem. The builder calls all end in
 * Add, which keeps events_ sorted, and each returns the script so calls can be chained. Feed walks
 * the list with next_, which splits it into events already handed over and events still to come.
 * Played events stay in the list, so only next_ marks progress.
 */
#include "engine/input/InputScript.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {
namespace {
// Sums of frame times drift by a few ulps; an event due "now" must not slip a frame.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

InputScript& InputScript::Add(Scripted event) {
    // The search starts at next_, so an event added late still lands among those to come. With
    // events at 1, 2 and 3 and the first two played, one added for 0.5 goes in before 3 and is
    // played at the next Feed. upper_bound places it after others of the same time.
    auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                               event.time, [](double t, const Scripted& e) { return t < e.time; });
    events_.insert(at, event);
    return *this;
}

InputScript& InputScript::Press(double time, int fingerId, Vector2 position) {
    return Add({time, Kind::Press, fingerId, position});
}

InputScript& InputScript::Move(double time, int fingerId, Vector2 position) {
    return Add({time, Kind::Move, fingerId, position});
}

InputScript& InputScript::Release(double time, int fingerId) {
    return Add({time, Kind::Release, fingerId, {}});
}

InputScript& InputScript::Cancel(double time, int fingerId) {
    return Add({time, Kind::Cancel, fingerId, {}});
}

InputScript& InputScript::Tap(double time, int fingerId, Vector2 position, double hold) {
    Press(time, fingerId, position);
    // A negative hold would sort the release before its press. With a hold of 0 both reach the
    // queue together, and InputSystem keeps the release back until the Began frame has been shown.
    return Release(time + std::max(0.0, hold), fingerId);
}

InputScript& InputScript::Drag(double time, int fingerId, Vector2 from, Vector2 to, double duration,
                               int steps) {
    // At least one step avoids dividing by zero below. From time 1 with duration 2 and 4 steps,
    // the moves fall at 1.5, 2, 2.5 and 3; the release is also at 3 but is added last, so it
    // follows the final move.
    steps = std::max(1, steps);
    duration = std::max(0.0, duration);
    Press(time, fingerId, from);
    for (int i = 1; i <= steps; ++i) {
        const double k = static_cast<double>(i) / steps;
        const auto f = static_cast<float>(k);
        Move(time + duration * k, fingerId,
             {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    return Release(time + duration, fingerId);
}

InputScript& InputScript::MouseDown(double time, int button, Vector2 position) {
    return Add({time, Kind::MouseDown, button, position});
}

InputScript& InputScript::MouseMove(double time, Vector2 position) {
    return Add({time, Kind::MouseMove, 0, position});
}

InputScript& InputScript::MouseUp(double time, int button) {
    return Add({time, Kind::MouseUp, button, {}});
}

void InputScript::Feed(double now) {
    // Ten frames of 0.1 add up to slightly less than 1.0, and the tolerance still plays an event
    // set for 1.0 in that frame. After a long frame the loop catches up on all overdue events in
    // order.
    while (next_ < events_.size() && events_[next_].time <= now + kTimeTolerance) {
        const Scripted& e = events_[next_++];
        switch (e.kind) {
            case Kind::Press:
                input_->PressTouch(e.id, e.position);
                break;
            case Kind::Move:
                input_->MoveTouch(e.id, e.position);
                break;
            case Kind::Release:
                input_->ReleaseTouch(e.id);
                break;
            case Kind::Cancel:
                input_->CancelTouch(e.id);
                break;
            case Kind::MouseDown:
                input_->PressMouse(e.id, e.position);
                break;
            case Kind::MouseMove:
                input_->MoveMouse(e.position);
                break;
            case Kind::MouseUp:
                input_->ReleaseMouse(e.id);
                break;
        }
    }
}

void InputScript::BeginFrame(double unscaledDeltaTime) {
    (void)unscaledDeltaTime;
    Feed(Time::unscaledTime);
}

}  // namespace engine
