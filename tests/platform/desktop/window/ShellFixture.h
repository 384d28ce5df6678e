/*
 * Opens a real desktop shell over an engine runtime and input system, so window tests can feed it
 * synthetic SDL events. SetUp selects the display before anything else, then builds the runtime,
 * the input system and the shell in that order. The Push helpers only put events in SDL's queue,
 * addressed to the shell's own window, and StepUntil runs frames until a condition holds.
 */
#pragma once
// A desktop shell on a private Xvfb display for the window tests: software renderer, no vsync,
// silent audio, a 1280x720 window; and helpers that queue SDL events as the system would.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "XvfbTest.h"
#include "desktop/window/DesktopShell.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace window_test {

class ShellTest : public XvfbTest {
  protected:
    void SetUp() override {
        UseDisplay();
        // A skip or fatal assertion returns only from UseDisplay itself, so SetUp has to check for
        // both before it opens a window.
        if (IsSkipped() || HasFatalFailure()) return;
        rt_ = std::make_unique<engine::Runtime>();
        input_ = std::make_unique<engine::InputSystem>();
        rt_->AddSystem(input_.get());
        desktop::WindowSettings settings;
        settings.vsync = false;
        settings.softwareRenderer = true;
        auto opened = desktop::DesktopShell::Open(*rt_, *input_, settings);
        ASSERT_TRUE(opened.shell) << opened.error;
        shell_ = std::move(opened.shell);
    }

    void TearDown() override {
        // Goes in reverse order of SetUp: the shell was opened on the runtime and input system,
        // and the runtime holds a raw pointer to the input system until RemoveSystem. TearDown
        // also runs after a skipped or failed SetUp, hence the null checks.
        shell_.reset();
        if (rt_ && input_) rt_->RemoveSystem(input_.get());
        input_.reset();
        rt_.reset();
    }

    [[nodiscard]] uint32_t WindowId() const { return shell_->Window().Id(); }

    void PushButton(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.which = which;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it,
        // which fails here too.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    void PushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // SDL finger positions are fractions of the window, not pixels: 0.5, 0.5 is pixel 640, 360
    // here.
    void PushFinger(uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 3) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        e.tfinger.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    void PushKey(bool down, SDL_Keycode key, SDL_Scancode scancode, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        // The zeroed event keeps the last byte as terminator, so longer text is cut to fit.
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Steps frames of 1/60 s until `done` holds (the X server answers asynchronously).
    template <typename Done>
    bool StepUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            if (!shell_->Step(1.0 / 60)) break;
        // Asked once more because the last step may have met the condition just as time ran out.
        return done();
    }

    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<engine::InputSystem> input_;
    std::unique_ptr<desktop::DesktopShell> shell_;
};

}  // namespace window_test
