// Touch phases across frames, focus loss and the current input system. Events are queued
// between frames and become visible at ProcessInput.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace engine {
// Readable failure output for the tables below.
std::ostream& operator<<(std::ostream& os, const Touch& t) {
    // Indexed by the numeric value of the phase, so the order here must match the order of
    // TouchPhase.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    return os << "{finger " << t.fingerId << " " << names[static_cast<int>(t.phase)] << " at ("
              << t.position.x << "," << t.position.y << ") delta (" << t.deltaPosition.x << ","
              << t.deltaPosition.y << ")}";
}
}  // namespace engine

namespace {

using namespace engine;

enum class Op { Press, Move, Release, Cancel };

struct Action {
    Op op;
    int finger;
    // Release and Cancel carry no point; the touch then ends where the finger was last reported.
    Vector2 position{};
};

struct FrameStep {
    std::vector<Action> before;  // reported between the previous frame and this one
    // Order matters, because the whole list is compared. It follows the first report of each
    // finger, not the finger ids.
    std::vector<Touch> expect;   // this frame's touches, in order
};

struct TouchCase {
    const char* name;
    std::vector<FrameStep> frames;
};

// Short names keep each touch in the table below on one line.
constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto S = TouchPhase::Stationary;
constexpr auto E = TouchPhase::Ended;
constexpr auto C = TouchPhase::Canceled;

Action Press(int f, Vector2 p) { return {Op::Press, f, p}; }
Action Move(int f, Vector2 p) { return {Op::Move, f, p}; }
Action Release(int f) { return {Op::Release, f}; }
Action Cancel(int f) { return {Op::Cancel, f}; }

// Each frame pairs the events before it with the touches it must show, written as finger,
// position, delta, phase. A finger shows one phase per frame, so events that would need a second
// one wait. Press and release at (1,1), then again at (2,2), all before frame 1, spread out as
// Began, Ended, Began, Ended over four frames. Moves do merge: from (0,0) by (3,4) to (7,1) gives
// one Moved with delta (7,1). Waiting is per finger, so others go on as usual.
const TouchCase kTouchCases[] = {
    {"PressHoldMoveRelease",
     {{{Press(0, {10, 20})}, {{0, {10, 20}, {0, 0}, B}}},
      {{}, {{0, {10, 20}, {0, 0}, S}}},
      {{Move(0, {15, 20})}, {{0, {15, 20}, {5, 0}, M}}},
      {{}, {{0, {15, 20}, {0, 0}, S}}},
      {{Release(0)}, {{0, {15, 20}, {0, 0}, E}}},
      {{}, {}}}},
    {"SeveralMovesInOneFrameGiveTheDeltaSinceLastFrame",
     {{{Press(0, {0, 0})}, {{0, {0, 0}, {0, 0}, B}}},
      {{Move(0, {3, 4}), Move(0, {7, 1})}, {{0, {7, 1}, {7, 1}, M}}}}},
    {"MoveThatReturnsToTheSamePointIsStationary",
     {{{Press(0, {5, 5})}, {{0, {5, 5}, {0, 0}, B}}},
      {{Move(0, {9, 9}), Move(0, {5, 5})}, {{0, {5, 5}, {0, 0}, S}}}}},
    {"TapBetweenFramesGetsBeganThenEnded",
     {{{Press(0, {1, 2}), Release(0)}, {{0, {1, 2}, {0, 0}, B}}},
      {{}, {{0, {1, 2}, {0, 0}, E}}},
      {{}, {}}}},
    {"PressMoveReleaseBetweenFramesKeepsThePressPointAndTheMove",
     {{{Press(0, {1, 1}), Move(0, {4, 5}), Release(0)}, {{0, {1, 1}, {0, 0}, B}}},
      {{}, {{0, {4, 5}, {3, 4}, E}}},
      {{}, {}}}},
    {"DoubleTapBetweenTwoFramesIsNotLost",
     {{{Press(0, {1, 1}), Release(0), Press(0, {2, 2}), Release(0)}, {{0, {1, 1}, {0, 0}, B}}},
      {{}, {{0, {1, 1}, {0, 0}, E}}},
      {{}, {{0, {2, 2}, {0, 0}, B}}},
      {{}, {{0, {2, 2}, {0, 0}, E}}},
      {{}, {}}}},
    {"ReleaseAndPressAgainWhileHeld",
     {{{Press(3, {1, 1})}, {{3, {1, 1}, {0, 0}, B}}},
      {{Release(3), Press(3, {8, 8})}, {{3, {1, 1}, {0, 0}, E}}},
      {{}, {{3, {8, 8}, {0, 0}, B}}},
      {{}, {{3, {8, 8}, {0, 0}, S}}}}},
    {"TwoFingersKeepTheOrderOfFirstReport",
     {{{Press(0, {1, 1})}, {{0, {1, 1}, {0, 0}, B}}},
      {{Press(1, {9, 9})}, {{0, {1, 1}, {0, 0}, S}, {1, {9, 9}, {0, 0}, B}}},
      {{Move(1, {9, 7}), Release(0)}, {{0, {1, 1}, {0, 0}, E}, {1, {9, 7}, {0, -2}, M}}},
      {{}, {{1, {9, 7}, {0, 0}, S}}},
      {{Press(0, {2, 2})}, {{1, {9, 7}, {0, 0}, S}, {0, {2, 2}, {0, 0}, B}}}}},
    {"FingersPressedTogetherKeepTheirReportOrderNotTheirIds",
     {{{Press(5, {1, 1}), Press(2, {2, 2})}, {{5, {1, 1}, {0, 0}, B}, {2, {2, 2}, {0, 0}, B}}}}},
    {"OneFingerWaitingDoesNotHoldBackAnother",
     {{{Press(1, {0, 0})}, {{1, {0, 0}, {0, 0}, B}}},
      {{Press(0, {5, 5}), Release(0), Move(1, {1, 0})},
       {{1, {1, 0}, {1, 0}, M}, {0, {5, 5}, {0, 0}, B}}},
      {{}, {{1, {1, 0}, {0, 0}, S}, {0, {5, 5}, {0, 0}, E}}}}},
    {"CancelShowsCanceledForOneFrame",
     {{{Press(0, {1, 1})}, {{0, {1, 1}, {0, 0}, B}}},
      {{Cancel(0)}, {{0, {1, 1}, {0, 0}, C}}},
      {{}, {}}}},
    {"CancelRightAfterPressStillShowsBegan",
     {{{Press(0, {1, 1}), Cancel(0)}, {{0, {1, 1}, {0, 0}, B}}},
      {{}, {{0, {1, 1}, {0, 0}, C}}},
      {{}, {}}}},
    {"EventsForFingersThatAreNotDownAreIgnored",
     {{{Move(4, {1, 1}), Release(4), Cancel(4)}, {}},
      {{Press(4, {2, 2})}, {{4, {2, 2}, {0, 0}, B}}},
      {{Release(4), Release(4), Move(4, {7, 7})}, {{4, {2, 2}, {0, 0}, E}}},
      {{}, {}}}},
    {"RepeatedPressOnAHeldFingerIsAMove",
     {{{Press(0, {1, 1})}, {{0, {1, 1}, {0, 0}, B}}},
      {{Press(0, {4, 1})}, {{0, {4, 1}, {3, 0}, M}}}}},
};

// Each row of the table becomes a test of its own, so one failing sequence does not hide the
// others.
class TouchPhaseTest : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchPhaseTest, FramesReportTheExpectedTouches) {
    // Built anew for each sequence, so no finger that is still down leaks from one row into the
    // next.
    InputSystem input;
    // Keeps the mouse out of it: otherwise finger 0 would also drive the left button.
    input.SetSimulateMouseWithTouches(false);
    int frame = 0;
    for (const FrameStep& step : GetParam().frames) {
        ++frame;
        for (const Action& a : step.before) {
            // The queue is filled in the order of the table, since press before release and
            // release before press mean different things.
            switch (a.op) {
                case Op::Press:
                    input.PressTouch(a.finger, a.position);
                    break;
                case Op::Move:
                    input.MoveTouch(a.finger, a.position);
                    break;
                case Op::Release:
                    input.ReleaseTouch(a.finger);
                    break;
                case Op::Cancel:
                    input.CancelTouch(a.finger);
                    break;
            }
        }
        // The calls above only queue events. This one makes them visible, and it runs even when a
        // step has no events, because phases move on by themselves from Began to Stationary or
        // from Ended to gone.
        input.ProcessInput();
        std::vector<Touch> got(Input::touches().begin(), Input::touches().end());
        EXPECT_EQ(got, step.expect) << "frame " << frame;
        // Has to be an ASSERT: the loop below indexes step.expect by the touch count, and a longer
        // list from the input system would read past its end.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(step.expect.size())) << "frame " << frame;
        // Checks that access by index agrees with the list that touches() returns.
        for (int i = 0; i < Input::touchCount(); ++i)
            EXPECT_EQ(Input::GetTouch(i), step.expect[static_cast<size_t>(i)]) << "frame " << frame;
    }
}

// The name of the case becomes part of the test name, so it must be unique and hold only
// characters that GoogleTest accepts there, which rules out spaces.
INSTANTIATE_TEST_SUITE_P(Sequences, TouchPhaseTest, ::testing::ValuesIn(kTouchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchTest, IndexOutOfRangeGivesNoFinger) {
    InputSystem input;
    input.PressTouch(0, {1, 1});
    input.ProcessInput();
    // Only index 0 is in use, so 1 is just past the end. A finger id of -1 marks the result as no
    // touch, and callers can test for it without checking the count first.
    EXPECT_EQ(Input::GetTouch(1).fingerId, -1);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
}

TEST(InputSystemTest, CancelAllCancelsFingersAndReleasesButtons) {
    InputSystem input;
    input.PressTouch(0, {1, 1});
    input.PressTouch(1, {2, 2});
    input.PressMouse(Input::kRightButton, {3, 3});
    // Makes the presses visible first. A cancel queued together with them would show Began in this
    // frame and Canceled only in the next.
    input.ProcessInput();
    input.CancelAll();
    input.ProcessInput();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    // Mouse simulation was left on in this test, so no left button was ever pressed directly, yet
    // its release must be reported.
    EXPECT_TRUE(Input::GetMouseButtonUp(Input::kLeftButton));  // finger 0 drove it
    EXPECT_TRUE(Input::GetMouseButtonUp(Input::kRightButton));
    // The canceled touches last for one frame, and a second call must not report the releases
    // again.
    input.CancelAll();  // nothing left to cancel
    input.ProcessInput();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(Input::kRightButton));
}

TEST(InputSystemTest, WithoutAnInputSystemThereIsNoInput) {
    // Holds only while no InputSystem is alive, so the systems of other tests must not outlive
    // them.
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touches().empty());
    // Reading without a system is allowed and gives neutral values, so game code needs no check of
    // its own.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3::Zero());
}

TEST(InputSystemTest, NewestLiveSystemIsCurrent) {
    InputSystem outer;
    outer.PressTouch(0, {1, 1});
    // Gives the outer system a visible touch, by which the last check can recognize it.
    outer.ProcessInput();
    {
        auto inner = std::make_unique<InputSystem>();
        EXPECT_EQ(InputSystem::Current(), inner.get());
        // A new system starts empty and hides the touch of the outer one instead of taking it
        // over.
        EXPECT_EQ(Input::touchCount(), 0);
        auto third = std::make_unique<InputSystem>();
        // Removing a system that is not the newest must leave the current one alone, and must also
        // drop it from the order. Otherwise the end of third would bring back a destroyed inner.
        inner.reset();  // destroyed out of order: the newest still rules
        EXPECT_EQ(InputSystem::Current(), third.get());
    }
    EXPECT_EQ(InputSystem::Current(), &outer);
    // The outer system kept its touch while it was hidden, because Input reads from whichever
    // system is current and holds no copy across the switch.
    EXPECT_EQ(Input::touchCount(), 1);
}

}  // namespace
