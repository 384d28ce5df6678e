#pragma once
// Operates the UI through the real pointer path, for tests and scripted runs: one finger
// pressed, moved and released on the InputSystem like the shell's touches, aimed at points of
// a widget's rect on the UiLayout screen. The UI pass (UiEventSystem) decides what is hit, so
// a covered, hidden or inactive widget is not clicked, exactly as for a learner.
#include <optional>

#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"

namespace engine {

class Component;
class Runtime;

class UiTestDriver {
  public:
    static constexpr double kFrameTime = 1.0 / 60;

    explicit UiTestDriver(InputSystem& input, int fingerId = 9) : input_(&input), finger_(fingerId) {}

    // A point of the component's rect by fractions of its size (0, 0 = bottom left), or none
    // when its object has no RectTransform.
    [[nodiscard]] static std::optional<Vector2> PointIn(const Component& widget, Vector2 fraction);
    [[nodiscard]] static std::optional<Vector2> CenterOf(const Component& widget) {
        return PointIn(widget, {0.5f, 0.5f});
    }
    // A press at the widget's centre would reach it: for a widget that takes pointers, the
    // press goes to its object; for a plain image or text, its object (or a child) is the
    // top-most target there.
    [[nodiscard]] static bool IsReachable(const Component& widget);

    // Queued for the next frame, as a shell reports them.
    void PressAt(Vector2 screenPoint) { input_->PressTouch(finger_, screenPoint); }
    void MoveTo(Vector2 screenPoint) { input_->MoveTouch(finger_, screenPoint); }
    void Release() { input_->ReleaseTouch(finger_); }

    // Taps the widget's centre and runs the two frames that show the tap (press, then release).
    // False, with nothing queued, when the widget is not reachable there.
    [[nodiscard]] bool Click(Runtime& runtime, const Component& widget, double dt = kFrameTime);
    // Presses at `from`, moves to `to` in `steps` frames, releases there (one frame each).
    void Drag(Runtime& runtime, Vector2 from, Vector2 to, int steps, double dt = kFrameTime);

    [[nodiscard]] int fingerId() const { return finger_; }

  private:
    InputSystem* input_;
    int finger_;
};

}  // namespace engine
