// Event routing on SDL event structs as SDL delivers them, without a display: a high-DPI window
// (two pixels a point), mouse simulation on and off, focus changes and typing.
#ifdef CLAVORA_HAVE_SDL2
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "KeyRecorder.h"
#include "desktop/window/SdlEventRouter.h"
#include "engine/input/Input.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;

// Given to the router and written into the events. No SDL window is opened, so kWindow + 1 can
// serve as the id of another one.
constexpr uint32_t kWindow = 5;

// Fills in SDL_Event structs by hand and passes them straight to the router, without SDL's queue.
// Touch and mouse state shows up in engine::Input once Frame has run the runtime, so tests call
// Frame between sending an event and reading Input. Key events reach the recorder during Handle
// itself and need no frame.
class SdlEventRouterTest : public testing::Test {
  protected:
    SdlEventRouterTest() {
        rt.AddSystem(&input);
        router.SetWindow(kWindow, {640, 360, 1280, 720});
        router.SetKeyListener(&keys);
    }
    // Members are destroyed in reverse order, so input goes before rt. Removing it here keeps the
    // runtime from holding a system that no longer exists.
    ~SdlEventRouterTest() override { rt.RemoveSystem(&input); }

    bool Button(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT,
                uint32_t window = kWindow) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return router.Handle(e);
    }
    void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = kWindow;
        e.motion.x = x;
        e.motion.y = y;
        router.Handle(e);
    }
    // The default touch id stands for an ordinary touch device. Passing SDL_MOUSE_TOUCHID instead
    // marks the finger as one SDL made from the mouse.
    void Finger(uint32_t type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = kWindow;
        router.Handle(e);
    }
    void Key(bool down, SDL_Keycode key, SDL_Scancode scancode, uint16_t mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = kWindow;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        router.Handle(e);
    }
    // Passes on Handle's result, which is true when the event asks for the window to close.
    bool Window(uint8_t event, uint32_t window = kWindow) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = window;
        return router.Handle(e);
    }
    void Frame() { rt.Frame(1.0 / 60); }

    engine::Runtime rt;
    engine::InputSystem input;
    // Built from rt and input, so it has to be declared after both.
    desktop::SdlEventRouter router{rt, input};
    window_test::KeyRecorder keys;
};

TEST_F(SdlEventRouterTest, AHighDpiClickLandsOnTheDrawablePixelUnderIt) {
    Button(true, 100, 50);
    Frame();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    // Two pixels a point, then the pixel's centre: x = 100 * 2 + 0.5 = 200.5 and y = 720 - 50 * 2
    // - 0.5 = 619.5.
    EXPECT_EQ(engine::Input::GetTouch(0).position, (Vector2{200.5f, 619.5f}));
    EXPECT_EQ(engine::Input::mousePosition().x, 200.5f);
}

TEST_F(SdlEventRouterTest, TheLeftButtonIsPressedOnceWhetherOrNotTouchesDriveTheMouse) {
    // A left click is both a touch and mouse button 0. It must not count twice when touches also
    // drive the mouse, nor go missing when they do not.
    for (bool simulate : {true, false}) {
        input.SetSimulateMouseWithTouches(simulate);
        int downs = 0, ups = 0, touchesBegan = 0;
        Button(true, 10, 10);
        // The release is sent before the third frame. Summing over all four frames would reveal a
        // press or release that is reported in more than one of them.
        for (int f = 0; f < 4; ++f) {
            if (f == 2) Button(false, 10, 10);
            Frame();
            downs += engine::Input::GetMouseButtonDown(0);
            ups += engine::Input::GetMouseButtonUp(0);
            for (const auto& t : engine::Input::touches())
                touchesBegan += t.phase == TouchPhase::Began;
        }
        EXPECT_EQ(downs, 1) << "simulate " << simulate;
        EXPECT_EQ(ups, 1) << "simulate " << simulate;
        EXPECT_EQ(touchesBegan, 1) << "simulate " << simulate;
        EXPECT_FALSE(engine::Input::GetMouseButton(0));
    }
}

TEST_F(SdlEventRouterTest, RightAndMiddleButtonsAndHoverAreMouseOnly) {
    Motion(30, 40);
    Button(true, 30, 40, SDL_BUTTON_RIGHT);
    Button(true, 30, 40, SDL_BUTTON_MIDDLE);
    Frame();
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(1));
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(2));
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    // Hover alone moves the mouse position: 40 points are 80 pixels down, plus half a pixel to the
    // centre, which is 639.5 from the bottom.
    EXPECT_EQ(engine::Input::mousePosition().y, 720 - 80.5f);
}

TEST_F(SdlEventRouterTest, EventsOfAnotherWindowAreIgnoredAndClosingOnlyCountsForThisOne) {
    Button(true, 10, 10, SDL_BUTTON_LEFT, kWindow + 1);
    Frame();
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_FALSE(Window(SDL_WINDOWEVENT_CLOSE, kWindow + 1));
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_QUIT carries no window id, so it counts whichever window the router serves.
    EXPECT_TRUE(router.Handle(quit));
}

TEST_F(SdlEventRouterTest, TouchesMadeUpFromTheMouseAreIgnored) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(SdlEventRouterTest, ADraggedFingerMovesAndAStrayFingerUpIsIgnored) {
    Finger(SDL_FINGERUP, 99, 0.5f, 0.5f);  // went down before the window saw it
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Frame();
    Finger(SDL_FINGERMOTION, 5, 0.75f, 0.5f);
    Frame();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Moved);
    // A quarter of the drawable's width: (0.75 - 0.5) * 1280 = 320.
    EXPECT_EQ(engine::Input::GetTouch(0).deltaPosition, (Vector2{320, 0}));
    // Only finger 5 is held. The stray release of finger 99 must leave no entry behind.
    EXPECT_EQ(router.HeldFingerCount(), 1u);
}

TEST_F(SdlEventRouterTest, LosingFocusCancelsTouchesAndReleasesHeldKeys) {
    Button(true, 10, 10);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT);
    Frame();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    // The mouse press and the finger are both still listed for this one frame, so game code can
    // see that they were cancelled.
    ASSERT_EQ(engine::Input::touchCount(), 2);
    for (const auto& t : engine::Input::touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(keys.Summary(), (std::vector<std::string>{"q+", "q-"}));
    EXPECT_TRUE(keys.events[0].shift);
    // Released once: the real key-up that follows is not reported again.
    Key(false, SDLK_q, SDL_SCANCODE_Q);
    EXPECT_EQ(keys.events.size(), 2u);
    // The mouse press is over: a new click is a new touch.
    Frame();
    // The frame just before dropped the cancelled touches, so the single touch counted below is
    // the new click.
    Button(true, 10, 10);
    Frame();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(SdlEventRouterTest, WhileTypingKeyPressesStayInTheFieldButEarlierKeysStillRelease) {
    auto& field = rt.CreateObject("field").AddComponent<engine::InputField>();
    Key(true, SDLK_z, SDL_SCANCODE_W);  // AZERTY: "z" sits where US "w" is
    field.focused = true;
    // Pressed while the field has the focus, so neither this press nor its release is reported.
    // The "z" was reported as down before typing began, so its release has to get through, or the
    // listener would think it held for good.
    Key(true, SDLK_x, SDL_SCANCODE_X);
    Key(false, SDLK_x, SDL_SCANCODE_X);
    Key(false, SDLK_z, SDL_SCANCODE_W);
    ASSERT_EQ(keys.events.size(), 2u);
    EXPECT_EQ(keys.Summary(), (std::vector<std::string>{"z+", "z-"}));
    // The physical name follows the scancode, the key's place on the board, while the "z" in the
    // summary follows the keycode that the layout assigns to it.
    EXPECT_EQ(keys.events[0].physical, "w");
    EXPECT_EQ(router.FocusedField(), &field);
    // An inactive field does not take text.
    field.gameObject().SetActive(false);
    EXPECT_EQ(router.FocusedField(), nullptr);
}

}  // namespace
#endif  // CLAVORA_HAVE_SDL2
