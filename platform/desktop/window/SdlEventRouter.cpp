/*
 * Filters SDL events by window and turns them into touches and mouse buttons for the InputSystem,
 * edits for the focused InputField and calls to the KeyListener. Handle dispatches on the event
 * type, and pointer positions pass through mapping_, a copy that SetWindow has to renew when the
 * window's size changes. What is down is remembered in leftHeld_, fingers_ and heldKeys_. A
 * release is passed on only if it matches a remembered press, and ReleaseAll can end everything at
 * once.
 */
#include "desktop/window/SdlEventRouter.h"

#include <algorithm>
#include <cstring>
#include <string>

#ifdef CLAVORA_HAVE_SDL2
#include <SDL2/SDL.h>
#endif

namespace desktop {

SdlEventRouter::SdlEventRouter(engine::Runtime& runtime, engine::InputSystem& input)
    : runtime_(runtime), input_(input) {}

void SdlEventRouter::SetWindow(uint32_t windowId, const ScreenMapping& mapping) {
    windowId_ = windowId;
    mapping_ = mapping;
}

// Zero on either side matches: a router with no window set takes events of all windows, and an
// event that names no window is accepted too.
bool SdlEventRouter::ForThisWindow(uint32_t windowId) const {
    return windowId_ == 0 || windowId == 0 || windowId == windowId_;
}

engine::InputField* SdlEventRouter::FocusedField() const {
    for (engine::InputField* field : runtime_.FindObjectsOfType<engine::InputField>())
        if (field->focused && field->isActiveAndEnabled()) return field;
    return nullptr;
}

// Forgetting the presses here also means that the real releases, if SDL still sends them later,
// find nothing to match and are dropped instead of being reported twice.
void SdlEventRouter::ReleaseAll() {
    input_.CancelAll();
    leftHeld_ = false;
    fingers_.clear();
    // Copy: the listener may act on the keyboard again.
    std::vector<std::pair<int, KeyEvent>> held;
    held.swap(heldKeys_);
    for (auto& [scancode, key] : held) {
        key.down = key.repeat = false;
        if (listener_) listener_->OnKey(key);
    }
}

// With ids 1 and 3 in use, a new finger gets 2; id 0 stays reserved for the mouse. The result is
// -1 only for an unknown finger when create is false.
int SdlEventRouter::EngineFinger(int64_t sdlFinger, bool create) {
    for (const auto& [sdl, id] : fingers_)
        if (sdl == sdlFinger) return id;
    if (!create) return -1;
    int id = kMouseFingerId + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const auto& f) { return f.second == id; }))
        ++id;
    fingers_.emplace_back(sdlFinger, id);
    return id;
}

#ifdef CLAVORA_HAVE_SDL2

namespace {

// Only ASCII letters change, so the bytes of UTF-8 key names pass through intact. A null name
// gives an empty string.
std::string Lower(const char* name) {
    std::string s = name ? name : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

bool SdlEventRouter::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            if (!ForThisWindow(event.window.windowID)) return false;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            OnMouseButton(event, event.type == SDL_MOUSEBUTTONDOWN);
            return false;
        case SDL_MOUSEMOTION:
            OnMouseMotion(event);
            return false;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            OnFinger(event);
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(event, event.type == SDL_KEYDOWN);
            return false;
        case SDL_TEXTINPUT:
            OnText(event);
            return false;
        default:
            return false;
    }
}

void SdlEventRouter::OnMouseButton(const SDL_Event& event, bool down) {
    const SDL_MouseButtonEvent& b = event.button;
    if (b.which == SDL_TOUCH_MOUSEID || !ForThisWindow(b.windowID)) return;
    const engine::Vector2 p = mapping_.FromWindow(static_cast<float>(b.x), static_cast<float>(b.y));
    if (b.button == SDL_BUTTON_LEFT) {
        if (down == leftHeld_) return;  // a second press without a release (or the reverse)
        leftHeld_ = down;
        // With mouse simulation on, the touch already drives button 0: do not press it twice.
        const bool alsoMouse = !input_.simulateMouseWithTouches();
        if (down) {
            input_.PressTouch(kMouseFingerId, p);
            if (alsoMouse) input_.PressMouse(0, p);
        } else {
            // ReleaseTouch takes no position, so the touch is first moved to where the button came
            // up.
            input_.MoveTouch(kMouseFingerId, p);
            input_.ReleaseTouch(kMouseFingerId);
            if (alsoMouse) input_.ReleaseMouse(0);
        }
        return;
    }
    // Further buttons, such as the side buttons of a mouse, give -1 and are ignored.
    const int button = b.button == SDL_BUTTON_RIGHT ? 1 : b.button == SDL_BUTTON_MIDDLE ? 2 : -1;
    if (button < 0) return;
    if (down)
        input_.PressMouse(button, p);
    else
        input_.ReleaseMouse(button);
}

void SdlEventRouter::OnMouseMotion(const SDL_Event& event) {
    const SDL_MouseMotionEvent& m = event.motion;
    if (m.which == SDL_TOUCH_MOUSEID || !ForThisWindow(m.windowID)) return;
    const engine::Vector2 p = mapping_.FromWindow(static_cast<float>(m.x), static_cast<float>(m.y));
    // During a drag the motion belongs to the touch. The mouse is moved separately only when the
    // simulation is off, as in OnMouseButton.
    if (leftHeld_) {
        input_.MoveTouch(kMouseFingerId, p);
        if (!input_.simulateMouseWithTouches()) input_.MoveMouse(p);
    } else {
        input_.MoveMouse(p);
    }
}

void SdlEventRouter::OnFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID || !ForThisWindow(f.windowID)) return;
    const engine::Vector2 p = mapping_.FromNormalized(f.x, f.y);
    if (event.type == SDL_FINGERDOWN) {
        // This lookup must come before the creating one, after which the finger would be known in
        // any case. A second down event for a held finger then moves its touch instead of pressing
        // it again.
        const bool known = EngineFinger(f.fingerId, false) >= 0;
        const int id = EngineFinger(f.fingerId, true);
        if (known)
            input_.MoveTouch(id, p);
        else
            input_.PressTouch(id, p);
        return;
    }
    const int id = EngineFinger(f.fingerId, false);
    if (id < 0) return;  // a finger that went down before the window saw it
    input_.MoveTouch(id, p);
    if (event.type == SDL_FINGERUP) {
        input_.ReleaseTouch(id);
        // Dropping the entry frees the small id for the next finger that goes down.
        std::erase_if(fingers_, [&](const auto& entry) { return entry.first == f.fingerId; });
    }
}

void SdlEventRouter::OnKey(const SDL_Event& event, bool down) {
    const SDL_KeyboardEvent& k = event.key;
    if (!ForThisWindow(k.windowID)) return;
    const int scancode = static_cast<int>(k.keysym.scancode);
    auto held = std::find_if(heldKeys_.begin(), heldKeys_.end(),
                             [&](const auto& entry) { return entry.first == scancode; });
    // Releases are handled before the focus check, so a key pressed before a text field took the
    // focus still comes up for the listener.
    if (!down) {
        if (held == heldKeys_.end()) return;  // its press went to a text field, or elsewhere
        // The release reuses the names stored at the press, so both events name the same key even
        // if the layout changed in between. Only the modifiers are read afresh.
        KeyEvent up = held->second;
        heldKeys_.erase(held);
        up.down = up.repeat = false;
        up.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
        up.ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
        up.alt = (k.keysym.mod & KMOD_ALT) != 0;
        if (listener_) listener_->OnKey(up);
        return;
    }
    // A press taken by the field is not entered in heldKeys_, which is why its release is dropped
    // above.
    if (engine::InputField* field = FocusedField()) {
        if (k.keysym.sym == SDLK_BACKSPACE) field->Backspace();
        // Backspace acts on auto-repeat too, while a held Enter ends the edit only once.
        if ((k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) && !k.repeat)
            field->EndEdit();
        return;
    }
    KeyEvent e;
    e.key = Lower(SDL_GetKeyName(k.keysym.sym));
    e.physical = Lower(SDL_GetScancodeName(k.keysym.scancode));
    if (e.key.empty() && e.physical.empty()) return;
    e.down = true;
    e.repeat = k.repeat != 0;
    e.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    e.ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    e.alt = (k.keysym.mod & KMOD_ALT) != 0;
    // Auto-repeat finds the existing entry, so a scancode is listed once. The entry is made before
    // the listener runs, so a ReleaseAll called from OnKey covers this key as well.
    if (held == heldKeys_.end()) heldKeys_.emplace_back(scancode, e);
    if (listener_) listener_->OnKey(e);
}

void SdlEventRouter::OnText(const SDL_Event& event) {
    if (!ForThisWindow(event.text.windowID)) return;
    engine::InputField* field = FocusedField();
    if (!field) return;
    // SDL's buffer is NUL-terminated within its fixed size.
    const char* text = event.text.text;
    field->Append(std::string(text, strnlen(text, sizeof(event.text.text))));
}

#else  // built without SDL2: there are no events to route

bool SdlEventRouter::Handle(const SDL_Event&) { return false; }

#endif

}  // namespace desktop
