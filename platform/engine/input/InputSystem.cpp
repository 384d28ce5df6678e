#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine {
namespace {

// Live systems in creation order; the last one is current.
std::vector<InputSystem*>& LiveSystems() {
    static std::vector<InputSystem*> live;
    return live;
}

bool ValidButton(int button) { return button >= 0 && button < InputSystem::kMouseButtons; }

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

InputSystem::InputSystem() { LiveSystems().push_back(this); }

InputSystem::~InputSystem() {
    std::erase(LiveSystems(), this);
    // Copy: a listener may detach itself while it hears the news.
    const std::vector<FrameListener*> listeners = frameListeners_;
    frameListeners_.clear();
    for (FrameListener* l : listeners) l->OnInputSystemDestroyed(*this);
}

void InputSystem::AddFrameListener(FrameListener* listener) {
    if (listener && std::find(frameListeners_.begin(), frameListeners_.end(), listener) ==
                        frameListeners_.end())
        frameListeners_.push_back(listener);
}

void InputSystem::RemoveFrameListener(FrameListener* listener) {
    std::erase(frameListeners_, listener);
}

void InputSystem::SetPointersOverUI(std::span<const int> pointerIds) {
    pointersOverUi_.assign(pointerIds.begin(), pointerIds.end());
}

bool InputSystem::IsPointerOverUI(int pointerId) const { return Contains(pointersOverUi_, pointerId); }

InputSystem* InputSystem::Current() {
    auto& live = LiveSystems();
    return live.empty() ? nullptr : live.back();
}

void InputSystem::PressTouch(int fingerId, Vector2 position) {
    if (!Contains(sourceFingers_, fingerId)) sourceFingers_.push_back(fingerId);
    queue_.push_back({EventType::Press, fingerId, position});
    if (simulateMouse_ && primaryFinger_ < 0) {
        primaryFinger_ = fingerId;
        sourceButtons_[0] = true;
        queue_.push_back({EventType::MousePress, 0, position, true});
    } else if (simulateMouse_ && primaryFinger_ == fingerId) {
        queue_.push_back({EventType::MouseMove, 0, position, true});
    }
}

void InputSystem::MoveTouch(int fingerId, Vector2 position) {
    queue_.push_back({EventType::Move, fingerId, position});
    if (primaryFinger_ == fingerId) queue_.push_back({EventType::MouseMove, 0, position, true});
}

void InputSystem::ReleaseTouch(int fingerId) {
    std::erase(sourceFingers_, fingerId);
    queue_.push_back({EventType::Release, fingerId, {}});
    if (primaryFinger_ == fingerId) {
        primaryFinger_ = -1;
        sourceButtons_[0] = false;
        queue_.push_back({EventType::MouseRelease, 0, {}, true});
    }
}

void InputSystem::CancelTouch(int fingerId) {
    std::erase(sourceFingers_, fingerId);
    queue_.push_back({EventType::Cancel, fingerId, {}});
    if (primaryFinger_ == fingerId) {
        primaryFinger_ = -1;
        sourceButtons_[0] = false;
        queue_.push_back({EventType::MouseRelease, 0, {}, true});
    }
}

void InputSystem::PressMouse(int button, Vector2 position) {
    if (!ValidButton(button)) return;
    sourceButtons_[static_cast<size_t>(button)] = true;
    queue_.push_back({EventType::MousePress, button, position});
}

void InputSystem::MoveMouse(Vector2 position) {
    queue_.push_back({EventType::MouseMove, 0, position});
}

void InputSystem::ReleaseMouse(int button) {
    if (!ValidButton(button)) return;
    sourceButtons_[static_cast<size_t>(button)] = false;
    queue_.push_back({EventType::MouseRelease, button, {}});
}

void InputSystem::CancelAll() {
    // Copy: CancelTouch edits the list.
    std::vector<int> fingers = sourceFingers_;
    for (int id : fingers) CancelTouch(id);
    for (int b = 0; b < kMouseButtons; ++b)
        if (sourceButtons_[static_cast<size_t>(b)]) ReleaseMouse(b);
}

InputSystem::Finger* InputSystem::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool InputSystem::ApplyTouch(const Event& e) {
    Finger* f = FindFinger(e.id);
    const bool ended = f && (f->phase == TouchPhase::Ended || f->phase == TouchPhase::Canceled);
    switch (e.type) {
        case EventType::Press:
            if (!f) {
                fingers_.push_back({e.id, e.position, e.position, TouchPhase::Began});
                return true;
            }
            // A new touch on a finger that ends this frame shows next frame; a repeated press on a
            // held finger is a move, which a Began frame cannot show (it shows the press point).
            if (ended || f->phase == TouchPhase::Began) return false;
            f->position = e.position;
            return true;
        case EventType::Move:
            if (!f || ended) return true;  // nothing down: nothing to move
            if (f->phase == TouchPhase::Began) return false;
            f->position = e.position;
            return true;
        case EventType::Release:
        case EventType::Cancel:
            if (!f || ended) return true;
            if (f->phase == TouchPhase::Began) return false;  // the tap still gets its Began frame
            f->phase = e.type == EventType::Release ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        default:
            return true;
    }
}

bool InputSystem::ApplyMouse(const Event& e) {
    const auto b = static_cast<size_t>(e.id);
    switch (e.type) {
        case EventType::MousePress:
            if (up_[b]) return false;  // released this frame: the new press shows next frame
            mousePosition_ = e.position;
            if (!held_[b]) {
                held_[b] = down_[b] = true;
                if (b == 0) mouseFromTouch_ = e.fromTouch;
            }
            return true;
        case EventType::MouseMove:
            // The frame a button goes down shows the press point, as a touch's Began frame does.
            if (std::find(down_.begin(), down_.end(), true) != down_.end()) return false;
            mousePosition_ = e.position;
            return true;
        case EventType::MouseRelease:
            if (down_[b]) return false;  // pressed this frame: the release shows next frame
            if (held_[b]) {
                held_[b] = false;
                up_[b] = true;
            }
            return true;
        default:
            return true;
    }
}

void InputSystem::ProcessInput() {
    // Fingers that ended last frame are gone; the others start as Stationary.
    std::erase_if(fingers_, [](const Finger& f) {
        return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
    });
    for (Finger& f : fingers_) {
        f.previous = f.position;
        f.phase = TouchPhase::Stationary;
    }
    down_.fill(false);
    up_.fill(false);

    // Apply the queue in order. Once an event of a finger (or of the mouse) has to wait, every
    // later event of that finger waits too, so each stream keeps its order.
    work_.swap(queue_);
    queue_.clear();
    blocked_.clear();
    bool mouseBlocked = false;
    for (const Event& e : work_) {
        if (IsMouseEvent(e.type)) {
            if (mouseBlocked || !ApplyMouse(e)) {
                mouseBlocked = true;
                queue_.push_back(e);
            }
        } else if (Contains(blocked_, e.id) || !ApplyTouch(e)) {
            if (!Contains(blocked_, e.id)) blocked_.push_back(e.id);
            queue_.push_back(e);
        }
    }
    work_.clear();

    frame_.clear();
    for (Finger& f : fingers_) {
        Vector2 delta{f.position.x - f.previous.x, f.position.y - f.previous.y};
        if (f.phase == TouchPhase::Stationary && (delta.x != 0 || delta.y != 0))
            f.phase = TouchPhase::Moved;
        frame_.push_back({f.id, f.position, delta, f.phase});
    }

    // Copy: a listener may attach or detach listeners while it runs.
    const std::vector<FrameListener*> listeners = frameListeners_;
    for (FrameListener* l : listeners)
        if (std::find(frameListeners_.begin(), frameListeners_.end(), l) != frameListeners_.end())
            l->OnInputFrame(*this);
}

bool InputSystem::GetMouseButtonDown(int button) const {
    return ValidButton(button) && down_[static_cast<size_t>(button)];
}

bool InputSystem::GetMouseButtonUp(int button) const {
    return ValidButton(button) && up_[static_cast<size_t>(button)];
}

bool InputSystem::GetMouseButton(int button) const {
    return ValidButton(button) && held_[static_cast<size_t>(button)];
}

}  // namespace engine
