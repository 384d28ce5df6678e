// The desktop shell on a real (virtual) X display: drawing, pointer and keyboard input through
// SDL's event queue, window resizing, and how the loop ends.
#ifdef CLAVORA_HAVE_SDL2
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <vector>

#include "KeyRecorder.h"
#include "ShellFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiLayout.h"
#include "platform/engine/render/raster/RasterScene.h"
#include "support/TempDir.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using window_test::ShellTest;

// Off the view axis, to the right and up, so a mirrored or flipped picture would put the box in
// another quadrant than the one the tests look in.
constexpr Vector3 kBoxCentre{1.2f, 0.7f, 6.0f};
constexpr float kBoxSide = 1.0f;

class DesktopShellTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A skip or a fatal assertion only leaves the function it occurs in, so the base SetUp
        // returns here either way. Without this check the lines below would use a runtime and
        // shell that may not have been set up.
        if (IsSkipped() || HasFatalFailure()) return;
        camera_ = &raster_test::AddCamera(*rt_, {0, 0, 0});
        raster_test::AddBox(*rt_, "box", kBoxCentre, {kBoxSide, kBoxSide, kBoxSide},
                            engine::Color{1, 0, 0, 1});
        // Draws one frame with a zero time step, so that LastFrame and the camera's pixel size are
        // there when a test body starts.
        ASSERT_TRUE(shell_->Step(0));
    }

    // The window pixel (top-left origin) where the box's centre is drawn.
    void BoxPixel(int& x, int& y) const {
        const Vector3 s = camera_->WorldToScreenPoint(kBoxCentre);
        x = static_cast<int>(s.x);
        // Screen points count y up from the bottom, image rows count down from the top. In a view
        // 720 pixels high, s.y = 500.3 becomes row 720 - 1 - 500 = 219.
        y = camera_->pixelHeight - 1 - static_cast<int>(s.y);
    }

    engine::Camera* camera_ = nullptr;
};

TEST_F(DesktopShellTest, TheWindowShowsTheRenderedSceneWithTheBoxWhereTheCameraSeesIt) {
    EXPECT_EQ(camera_->pixelWidth, 1280);
    EXPECT_EQ(camera_->pixelHeight, 720);
    engine::RasterImage shown;
    ASSERT_TRUE(shell_->Window().ReadPixels(shown)) << shell_->Window().LastError();
    const engine::RasterImage& drawn = shell_->LastFrame();
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 720);
    ASSERT_EQ(drawn.width, 1280);
    // What SDL shows is what the rasterizer drew, byte for byte (alpha aside).
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            engine::Rgba8 a = shown.At(x, y), b = drawn.At(x, y);
            // Adds 1 for a pixel with any differing colour channel. One total gives a single
            // failure for a wrong picture, where a check per pixel could give 921,600 of them.
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_EQ(differing, 0);

    int bx = 0, by = 0;
    BoxPixel(bx, by);
    EXPECT_GT(bx, 640);  // right of centre and above it, as placed
    EXPECT_LT(by, 360);
    const engine::Rgba8 box = shown.At(bx, by);
    EXPECT_GT(box.r, 120) << int(box.r);
    EXPECT_LT(box.g, 20);
    EXPECT_LT(box.b, 20);
    // Mirrored across the centre there is only background.
    EXPECT_TRUE(raster_test::Near(shown.At(1279 - bx, 719 - by), {10, 12, 16, 255}));
    EXPECT_TRUE(raster_test::Near(shown.At(0, 0), {10, 12, 16, 255}));
}

TEST_F(DesktopShellTest, AScreenshotIsAPngOfTheWindowsSize) {
    testing_support::TempDir dir;
    const auto path = dir / "shot.png";
    ASSERT_TRUE(shell_->SaveScreenshot(path).Ok());
    std::ifstream in(path, std::ios::binary);
    // The empty braces make a default stream iterator, which marks the end of the stream, so the
    // whole file is read.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // The checks below read up to index 23: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // type, then the width at 16 and the height at 20.
    ASSERT_GT(bytes.size(), 24u);
    // Byte 0 of the PNG signature is 0x89, so the letters start at index 1.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // PNG stores integers with the highest byte first: 1280 is the bytes 0, 0, 5, 0, and 5 << 8
    // gives 1280 back.
    auto be32 = [&](size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 1280);  // IHDR width and height
    EXPECT_EQ(be32(20), 720);
}

TEST_F(DesktopShellTest, AClickOnTheBoxIsATouchWhoseRayPassesThroughTheBox) {
    int bx = 0, by = 0;
    BoxPixel(bx, by);
    PushButton(true, bx, by);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    ASSERT_EQ(engine::Input::touchCount(), 1);
    const engine::Touch began = engine::Input::GetTouch(0);
    EXPECT_EQ(began.fingerId, desktop::SdlEventRouter::kMouseFingerId);
    EXPECT_EQ(began.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(began.position.x, bx + 0.5f);
    EXPECT_FLOAT_EQ(began.position.y, 720 - by - 0.5f);  // y up from the bottom
    // The same press is mouse button 0, once.
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, began.position.y);
    const engine::Ray ray = camera_->ScreenPointToRay({began.position.x, began.position.y, 0});
    // For a direction of unit length, the cross product is as long as the perpendicular distance
    // from the box's centre to the ray. It is not quite zero, because BoxPixel cuts the position
    // down to a whole pixel and the touch sits at that pixel's centre. The limit of 0.05 is a
    // tenth of the box's half side, so a passing ray goes well through the inside.
    const float miss = Vector3::Cross(kBoxCentre - ray.origin, ray.direction).Magnitude();
    EXPECT_LT(miss, 0.05f);

    PushMotion(bx + 4, by);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Moved);
    // Both positions carry the same half-pixel offset, so it cancels and the delta is the plain 4
    // pixels of the motion.
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).deltaPosition.x, 4);
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
    // No event is queued before this frame, which is what turns a held touch from Moved to
    // Stationary.
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));

    PushButton(false, bx + 4, by);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    // An ended touch is still listed for the frame that reports it and is gone in the next.
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(DesktopShellTest, ClicksAtTheCornersMapToPixelCentresWithYUp) {
    struct Case {
        int x, y;
        Vector2 expected;
    } cases[] = {
        {0, 0, {0.5f, 719.5f}}, {1279, 719, {1279.5f, 0.5f}}, {640, 100, {640.5f, 619.5f}}};
    for (const Case& c : cases) {
        PushButton(true, c.x, c.y);
        ASSERT_TRUE(shell_->Step(1.0 / 60));
        ASSERT_EQ(engine::Input::touchCount(), 1) << c.x << "," << c.y;
        EXPECT_EQ(engine::Input::GetTouch(0).position, c.expected) << c.x << "," << c.y;
        PushButton(false, c.x, c.y);
        ASSERT_TRUE(shell_->Step(1.0 / 60));
        // The first step reports the release and this one clears the ended touch. Without it the
        // next case could count two touches.
        ASSERT_TRUE(shell_->Step(1.0 / 60));
    }
}

TEST_F(DesktopShellTest, FingersBecomeTouchesWithSmallIdsAndMouseCopiesOfThemAreIgnored) {
    PushFinger(SDL_FINGERDOWN, 0x7fff0000aaaa, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    // What SDL makes up from a touch for mouse-only code must not add a touch of its own.
    PushButton(true, 320, 540, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    ASSERT_EQ(engine::Input::touchCount(), 2);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 1);
    // 0.25 * 1280 = 320 and (1 - 0.75) * 720 = 180. Normalised finger positions get no half-pixel
    // offset, unlike mouse clicks.
    EXPECT_EQ(engine::Input::GetTouch(0).position, (Vector2{320, 180}));
    EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(engine::Input::GetTouch(1).position, (Vector2{640, 360}));

    PushFinger(SDL_FINGERUP, 0x7fff0000aaaa, 0.25f, 0.75f);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(engine::Input::GetTouch(1).phase, TouchPhase::Stationary);
    // Lets the ended touch leave the list, so the two touches counted below are the remaining
    // finger and the new one.
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    // A new finger takes the freed id.
    PushFinger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    ASSERT_EQ(engine::Input::touchCount(), 2);
    // The index is not the id: the remaining finger, id 2, now comes first, and the new touch
    // follows it with the reused id 1.
    EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(engine::Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(DesktopShellTest, KeysReachTheListener) {
    window_test::KeyRecorder keys;
    shell_->SetKeyListener(&keys);
    PushKey(true, SDLK_a, SDL_SCANCODE_A);
    // The last argument marks the press as an auto-repeat, which the recorder shows as "a+r".
    PushKey(true, SDLK_a, SDL_SCANCODE_A, true);
    PushKey(false, SDLK_a, SDL_SCANCODE_A);
    PushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    EXPECT_EQ(keys.Summary(), (std::vector<std::string>{"a+", "a+r", "a-", "space+"}));
    EXPECT_EQ(keys.events[0].physical, "a");
}

TEST_F(DesktopShellTest, TypedTextGoesToTheFocusedInputField) {
    auto& object = rt_->CreateObject("name field");
    auto& field = object.AddComponent<engine::InputField>();
    auto& other = rt_->CreateObject("other").AddComponent<engine::InputField>();
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& text) { ended = text; });
    window_test::KeyRecorder keys;
    shell_->SetKeyListener(&keys);

    PushText("ignored");  // no field has the focus yet
    // This step must come before the focus is set, or the queued text would be typed into the
    // field.
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    field.focused = true;
    PushText("h\xc3\xa9");  // "hé"
    PushText("!");
    // The events are handled in queue order within one frame, so Backspace takes away the "!" and
    // leaves the two bytes of the accented letter whole.
    PushKey(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    EXPECT_EQ(field.text(), "h\xc3\xa9");
    EXPECT_EQ(other.text(), "");
    // Return ends the edit: the field gives up the focus and its listener receives the final text.
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    EXPECT_FALSE(field.focused);
    EXPECT_EQ(ended, "h\xc3\xa9");
    // Keys pressed while typing are not piano keys.
    EXPECT_TRUE(keys.events.empty());
}

TEST_F(DesktopShellTest, ResizingFollowsTheDrawableInLayoutCameraFrameAndPointer) {
    SDL_SetWindowSize(shell_->Window().Handle(), 800, 600);
    // A window system may apply a new size some time after the request, so frames are stepped
    // until one has the new width.
    ASSERT_TRUE(StepUntil([&] { return shell_->LastFrame().width == 800; }));
    EXPECT_EQ(shell_->LastFrame().height, 600);
    EXPECT_FLOAT_EQ(engine::UiLayout::ScreenWidth(), 800);
    EXPECT_FLOAT_EQ(engine::UiLayout::ScreenHeight(), 600);
    EXPECT_EQ(camera_->pixelWidth, 800);
    EXPECT_EQ(camera_->pixelHeight, 600);
    engine::RasterImage shown;
    ASSERT_TRUE(shell_->Window().ReadPixels(shown));
    EXPECT_EQ(shown.width, 800);
    PushButton(true, 0, 0);
    ASSERT_TRUE(shell_->Step(1.0 / 60));
    ASSERT_EQ(engine::Input::touchCount(), 1);
    // Uses the new height: 600 - 0.5 = 599.5. A mapping still set for the old window would give
    // 719.5.
    EXPECT_EQ(engine::Input::GetTouch(0).position, (Vector2{0.5f, 599.5f}));
}

// How the loop is asked to end, from a frame hook in the third frame.
enum class Ending { QuitEvent, WindowClosed, Interrupt, Request };

// Runs the loop test once for each way of ending, with a new fixture object each time.
class LoopEndingTest : public ShellTest, public testing::WithParamInterface<Ending> {};

TEST_P(LoopEndingTest, EndsTheLoopAndRunsTheExitHookOnce) {
    int exits = 0, frames = 0;
    shell_->SetExitHook([&] { ++exits; });
    shell_->AddFrameHook([&](double) {
        // Only the third frame goes on, so the end is asked for once and the expected frame count
        // is known.
        if (++frames != 3) return;
        SDL_Event e{};
        switch (GetParam()) {
            case Ending::QuitEvent:
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                break;
            case Ending::WindowClosed:
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                // The id matters: a close event for another window does not end the loop.
                e.window.windowID = WindowId();
                SDL_PushEvent(&e);
                break;
            case Ending::Interrupt:
                // std::raise returns only after the signal handler has run, so the interrupt is
                // noted while the third frame is still in progress.
                std::raise(SIGINT);  // the process lives on: the shell handles it
                break;
            case Ending::Request:
                shell_->RequestQuit();
                break;
        }
    });
    const int64_t ran = shell_->Run();
    // A request made inside a frame ends the loop after that frame; an event, before the next.
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(shell_->Finished());
    // A finished shell refuses further steps, and trying one does not run the exit hook again.
    EXPECT_FALSE(shell_->Step());
    EXPECT_EQ(exits, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, LoopEndingTest,
                         testing::Values(Ending::QuitEvent, Ending::WindowClosed, Ending::Interrupt,
                                         Ending::Request));

TEST_F(ShellTest, FrameHooksRunBeforeTheFrameInOrderAndCanBeRemoved) {
    std::vector<std::string> order;
    const int first = shell_->AddFrameHook([&](double) { order.push_back("first"); });
    // 0.25 is exact in binary, so comparing with == is sound. A hook that received any other time
    // step would record "?".
    shell_->AddFrameHook([&](double dt) { order.push_back(dt == 0.25 ? "second" : "?"); });
    ASSERT_TRUE(shell_->Step(0.25));
    shell_->RemoveFrameHook(first);
    ASSERT_TRUE(shell_->Step(0.25));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "second"}));
    // Only the two steps above count, because this test uses ShellTest directly and not the
    // fixture whose SetUp draws a frame of its own.
    EXPECT_EQ(shell_->FrameCount(), 2);
    // No camera: the window shows black.
    EXPECT_EQ(shell_->LastFrame().At(10, 10), (engine::Rgba8{0, 0, 0, 255}));
}

}  // namespace
#endif  // CLAVORA_HAVE_SDL2
