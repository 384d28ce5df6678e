// Mouse buttons: down and up only in their frame, clicks between frames, the press point,
// button indices, and the mouse driven by the first finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace {

using namespace engine;

// Mouse: what each frame shows for button 0 (down / held / up) and the pointer position.
enum class MouseOp { Down, Move, Up };
// One call to the input system. Down and Move carry a point; Up ignores position, so rows leave it
// at its default.
struct MouseAction {
    MouseOp op;
    Vector2 position{};
};
// The actions sent before one ProcessInput call and the state expected right after it. An empty
// list is still a frame, and it may deliver what an earlier burst left over.
struct MouseFrame {
    std::vector<MouseAction> before;
    // In the rows below, a press frame expects down and held together, while a release frame
    // expects up with held already false.
    bool down, held, up;
    Vector2 position;
};
// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores.
struct MouseCase {
    const char* name;
    std::vector<MouseFrame> frames;
};

// Rows that send several actions before one frame show that they are spread out. In the double
// click, four actions come before frame 1, yet frames 1 to 4 read down, up, down, up and frame 5
// reads nothing. The position is held back too: after Down {1,1}, Move {5,5}, Up, frame 1 still
// shows {1,1} and {5,5} arrives with the release in frame 2. The last row also sends an Up with no
// press before it, which must not report a release.
const MouseCase kMouseCases[] = {
    {"DownAndUpOnlyInTheirFrame",
     {{{{MouseOp::Down, {3, 4}}}, true, true, false, {3, 4}},
      {{}, false, true, false, {3, 4}},
      {{{MouseOp::Move, {6, 8}}}, false, true, false, {6, 8}},
      {{{MouseOp::Up}}, false, false, true, {6, 8}},
      {{}, false, false, false, {6, 8}}}},
    {"ClickBetweenFramesGivesDownThenUp",
     {{{{MouseOp::Down, {1, 1}}, {MouseOp::Up}}, true, true, false, {1, 1}},
      {{}, false, false, true, {1, 1}},
      {{}, false, false, false, {1, 1}}}},
    {"PressFrameShowsThePressPoint",
     {{{{MouseOp::Down, {1, 1}}, {MouseOp::Move, {5, 5}}, {MouseOp::Up}},
       true,
       true,
       false,
       {1, 1}},
      {{}, false, false, true, {5, 5}}}},
    {"DoubleClickBetweenFramesGivesTwoClicks",
     {{{{MouseOp::Down, {1, 1}}, {MouseOp::Up}, {MouseOp::Down, {1, 1}}, {MouseOp::Up}},
       true,
       true,
       false,
       {1, 1}},
      {{}, false, false, true, {1, 1}},
      {{}, true, true, false, {1, 1}},
      {{}, false, false, true, {1, 1}},
      {{}, false, false, false, {1, 1}}}},
    {"HoverMovesWithoutButtons",
     {{{{MouseOp::Move, {2, 3}}, {MouseOp::Move, {4, 5}}}, false, false, false, {4, 5}},
      {{{MouseOp::Up}}, false, false, false, {4, 5}}}},
};

class MouseButtonTest : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseButtonTest, FramesReportTheExpectedButtonState) {
    InputSystem input;
    // Counted from 1, only to name the failing frame in the messages.
    int frame = 0;
    for (const MouseFrame& step : GetParam().frames) {
        ++frame;
        for (const MouseAction& a : step.before) {
            switch (a.op) {
                case MouseOp::Down:
                    input.PressMouse(Input::kLeftButton, a.position);
                    break;
                case MouseOp::Move:
                    input.MoveMouse(a.position);
                    break;
                case MouseOp::Up:
                    input.ReleaseMouse(Input::kLeftButton);
                    break;
            }
        }
        // Runs even when the step has no actions, because that is how presses and releases left
        // from an earlier frame come out.
        input.ProcessInput();
        // The actions use kLeftButton while the queries use 0, so these checks also pin the left
        // button to index 0.
        EXPECT_EQ(Input::GetMouseButtonDown(0), step.down) << "frame " << frame;
        EXPECT_EQ(Input::GetMouseButton(0), step.held) << "frame " << frame;
        EXPECT_EQ(Input::GetMouseButtonUp(0), step.up) << "frame " << frame;
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(Input::mousePosition(), (Vector3{step.position.x, step.position.y, 0}))
            << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, MouseButtonTest, ::testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MouseTest, ButtonsAreIndependentAndBadIndicesReadFalse) {
    InputSystem input;
    input.PressMouse(Input::kRightButton, {1, 1});
    // One index below the valid range and one just above it; neither press may show up as a
    // button.
    input.PressMouse(-1, {1, 1});
    input.PressMouse(3, {1, 1});
    input.ProcessInput();
    EXPECT_TRUE(Input::GetMouseButtonDown(Input::kRightButton));
    EXPECT_FALSE(Input::GetMouseButton(Input::kLeftButton));
    EXPECT_FALSE(Input::GetMouseButton(Input::kMiddleButton));
    for (int bad : {-1, 3, 1000}) {
        EXPECT_FALSE(Input::GetMouseButton(bad));
        EXPECT_FALSE(Input::GetMouseButtonDown(bad));
        EXPECT_FALSE(Input::GetMouseButtonUp(bad));
    }
    input.ReleaseMouse(Input::kRightButton);
    input.ReleaseMouse(7);
    input.ProcessInput();
    EXPECT_TRUE(Input::GetMouseButtonUp(Input::kRightButton));
    // The presses and releases with bad indices must not stay queued, nor hold back the right
    // button's release, which had to appear in the second frame.
    EXPECT_EQ(input.PendingEventCount(), 0u);
}

TEST(MouseTest, FirstFingerDrivesTheMouseWhenSimulating) {
    InputSystem input;  // simulation is on by default
    // Both fingers land before the same frame. Finger 0 was pressed first, so the pointer must be
    // at {10,10} and not {50,50}.
    input.PressTouch(0, {10, 10});
    input.PressTouch(1, {50, 50});
    input.ProcessInput();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{10, 10, 0}));

    input.MoveTouch(1, {60, 60});  // not the primary finger
    input.MoveTouch(0, {12, 10});
    input.ProcessInput();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{12, 10, 0}));

    // Lifting the second finger must leave the button held, since only the primary finger controls
    // it.
    input.ReleaseTouch(1);
    input.ProcessInput();
    EXPECT_TRUE(Input::GetMouseButton(0));
    input.ReleaseTouch(0);
    input.ProcessInput();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // The next finger down becomes primary.
    input.PressTouch(2, {30, 30});
    // The new finger has id 2, so being primary does not depend on having id 0.
    input.ProcessInput();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{30, 30, 0}));
}

TEST(MouseTest, NoMouseFromTouchesWhenSimulationIsOff) {
    InputSystem input;
    input.SetSimulateMouseWithTouches(false);
    input.PressTouch(0, {10, 10});
    input.ProcessInput();
    // Shows that the touch itself arrived, so the unpressed button and the zero position below
    // come from the switch and not from a lost press.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3::Zero());
}

}  // namespace
