#pragma once
// Turns SDL's events into engine input. The left mouse button is a touch (finger
// kMouseFingerId: Began on press, Moved/Stationary while held, Ended on release) that, through the
// InputSystem's mouse simulation, is also mouse button 0; the right and middle buttons and the
// hovering pointer are the mouse. Touch-screen fingers become touches with small ids of their
// own (SDL's 64-bit finger ids are mapped to the lowest free id from 1, kept for the finger's
// life). SDL's mouse events made up from touches, and touches made up from the mouse, are
// ignored, so nothing arrives twice.
//
// Keys go to the KeyListener. While an engine InputField is focused, typed text goes to it,
// Backspace removes a character, Enter ends the edit, and key presses are not passed on (a
// release of a key pressed before still is, so nothing stays held). Losing the window focus
// cancels held touches and releases held buttons and keys.
#include <cstdint>
#include <utility>
#include <vector>

#include "desktop/window/KeyListener.h"
#include "desktop/window/ScreenMapping.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/InputField.h"

union SDL_Event;

namespace desktop {

class SdlEventRouter {
  public:
    static constexpr int kMouseFingerId = 0;

    SdlEventRouter(engine::Runtime& runtime, engine::InputSystem& input);

    // The window whose events count (0: any) and how its positions map to the screen.
    void SetWindow(uint32_t windowId, const ScreenMapping& mapping);
    void SetKeyListener(KeyListener* listener) { listener_ = listener; }

    // Applies one event; true when it asks the app to quit (SDL_QUIT, the window closed).
    bool Handle(const SDL_Event& event);
    // Cancels held touches, releases held mouse buttons and reports held keys released.
    void ReleaseAll();

    // The focused, active InputField, or null.
    [[nodiscard]] engine::InputField* FocusedField() const;
    [[nodiscard]] size_t HeldFingerCount() const { return fingers_.size(); }

  private:
    void OnMouseButton(const SDL_Event& event, bool down);
    void OnMouseMotion(const SDL_Event& event);
    void OnFinger(const SDL_Event& event);
    void OnKey(const SDL_Event& event, bool down);
    void OnText(const SDL_Event& event);
    [[nodiscard]] bool ForThisWindow(uint32_t windowId) const;
    [[nodiscard]] int EngineFinger(int64_t sdlFinger, bool create);

    engine::Runtime& runtime_;
    engine::InputSystem& input_;
    KeyListener* listener_ = nullptr;
    uint32_t windowId_ = 0;
    ScreenMapping mapping_;
    bool leftHeld_ = false;
    std::vector<std::pair<int64_t, int>> fingers_;    // SDL finger id -> engine finger id
    std::vector<std::pair<int, KeyEvent>> heldKeys_;  // by scancode, as reported down
};

}  // namespace desktop
