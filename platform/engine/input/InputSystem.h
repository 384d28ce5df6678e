#pragma once
// Turns raw pointer events into per-frame input. The shell (or a test, or an InputScript)
// reports presses, moves and releases as they happen; ProcessInput, once per frame before
// Update, turns the events queued since the last frame into this frame's touch list and button
// edges. A finger shows Began for the frame it went down, then Moved/Stationary while held, then
// Ended (or Canceled) for exactly one frame. An event that cannot show in this frame without
// hiding an earlier one (a tap between two frames, a fast double tap) waits for the next frame,
// together with every later event of the same finger, so no press or release is ever lost.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/input/Touch.h"

namespace engine {

class InputSystem : public RuntimeSystem {
  public:
    static constexpr int kMouseButtons = 3;

    // Code that must see each frame's input as soon as it is built, before any Update reads it
    // (the UI pointer pass). Listeners run at the end of ProcessInput in the order they were
    // added, whatever order the systems were registered with the runtime in.
    class FrameListener {
      public:
        virtual void OnInputFrame(InputSystem& input) = 0;
        // The InputSystem is being destroyed; it calls the listener no more.
        virtual void OnInputSystemDestroyed(InputSystem& input) = 0;

      protected:
        ~FrameListener() = default;
    };

    // The newest InputSystem becomes the current one until it is destroyed.
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The most recently created InputSystem that is still alive, or null.
    [[nodiscard]] static InputSystem* Current();

    // Source side: events as they happen, applied at the next ProcessInput.
    void PressTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void ReleaseTouch(int fingerId);
    void CancelTouch(int fingerId);
    void PressMouse(int button, Vector2 position);
    void MoveMouse(Vector2 position);
    void ReleaseMouse(int button);
    // Focus lost: every held finger is cancelled and every held button released.
    void CancelAll();

    // When on (the default, as on phones) the first finger down also drives mouse button 0 and
    // the mouse position, so pointer code works with touches. A desktop shell can feed the mouse
    // as finger 0 and get both views; it should then not also call PressMouse for button 0.
    void SetSimulateMouseWithTouches(bool on) { simulateMouse_ = on; }
    [[nodiscard]] bool simulateMouseWithTouches() const { return simulateMouse_; }

    void ProcessInput() override;

    void AddFrameListener(FrameListener* listener);
    void RemoveFrameListener(FrameListener* listener);

    // This frame's state (Input:: reads these).
    [[nodiscard]] std::span<const Touch> touches() const { return frame_; }
    [[nodiscard]] bool GetMouseButtonDown(int button) const;
    [[nodiscard]] bool GetMouseButtonUp(int button) const;
    [[nodiscard]] bool GetMouseButton(int button) const;
    [[nodiscard]] Vector2 mousePosition() const { return mousePosition_; }
    // Button 0's latest press came from the first finger (mouse simulation), not a real mouse.
    [[nodiscard]] bool mouseFromTouch() const { return mouseFromTouch_; }

    // Pointers (finger ids, or Input::kMousePointerId) that the UI has taken this frame; the UI
    // pass sets the whole list after each ProcessInput.
    void SetPointersOverUI(std::span<const int> pointerIds);
    [[nodiscard]] bool IsPointerOverUI(int pointerId) const;
    // Events waiting for a later frame (tests, diagnostics).
    [[nodiscard]] size_t PendingEventCount() const { return queue_.size(); }

  private:
    enum class EventType : uint8_t {
        Press,
        Move,
        Release,
        Cancel,
        MousePress,
        MouseMove,
        MouseRelease
    };
    struct Event {
        EventType type;
        int id;  // finger id, or mouse button
        Vector2 position;
        bool fromTouch = false;  // a mouse event simulated from the first finger
    };
    struct Finger {
        int id;
        Vector2 position;
        Vector2 previous;  // position at the end of the previous frame
        TouchPhase phase;
    };

    // Applies one event to this frame; false when it has to wait for the next frame.
    bool ApplyTouch(const Event& e);
    bool ApplyMouse(const Event& e);
    Finger* FindFinger(int id);
    [[nodiscard]] static bool IsMouseEvent(EventType t) { return t >= EventType::MousePress; }

    std::vector<Event> queue_;
    std::vector<Event> work_;
    std::vector<int> blocked_;  // fingers with an event waiting, during ProcessInput
    std::vector<Finger> fingers_;
    std::vector<Touch> frame_;

    std::array<bool, kMouseButtons> held_{};
    std::array<bool, kMouseButtons> down_{};
    std::array<bool, kMouseButtons> up_{};
    Vector2 mousePosition_;
    bool mouseFromTouch_ = false;
    std::vector<int> pointersOverUi_;
    std::vector<FrameListener*> frameListeners_;

    bool simulateMouse_ = true;
    // Source side: what has been reported down so far, for mouse simulation and CancelAll.
    int primaryFinger_ = -1;
    std::vector<int> sourceFingers_;
    std::array<bool, kMouseButtons> sourceButtons_{};
};

}  // namespace engine
