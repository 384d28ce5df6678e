// Where the grid goes for a batch: x from the batch's middle key, z from its span, both clamped,
// reached by tweens that wait while the screen is touched.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "tests/app/batches/BatchRig.h"

namespace batches_testing {
namespace {

// Checks the arithmetic from a batch's key range to the grid's position, and then the movement
// that carries the grid there. The tests put ranges straight into the controller's list, ask for x
// and z by batch index and run frames until the tweens are done. The move time comes from the note
// gap, so the tests that depend on it set the gap and call ReadBatchSettings before moving. The
// last test does without the shared rig to show what happens when no tween system exists.
TEST(MinMaxTest, AverageUsesIntegerDivisionAndRangeMayBeNegative) {
    const struct {
        int min, max;
        float average, range;
    } cases[] = {{39, 39, 39, 0}, {0, 24, 12, 24}, {60, 87, 73, 27}, {0, 1, 0, 1}, {10, 80, 45, 70}, {88, 0, 44, -88}};
    for (const auto& c : cases) {
        // The halving is done on integers before the result becomes a float: 60 and 87 add up to
        // 147 and give 73, not 73.5. An empty batch of 88 and 0 gives a range of -88.
        NotefallController::minMax m(c.min, c.max);
        EXPECT_EQ(m.average, c.average) << c.min << "-" << c.max;
        EXPECT_EQ(m.range, c.range) << c.min << "-" << c.max;
    }
}

class BatchPositionTest : public BatchRig {};

// The targets are doubles compared to within 1e-12. The clamp bounds are floats, so they are
// written as 0.3f widened to double; a plain 0.3 differs by about 1e-8 and would fail. For 10 to
// 80, the average of 45 gives x = -6 * 0.01429 = -0.08574, and the range of 70 gives z = 0.6433,
// cut to 0.6.
struct SpanCase {
    int min, max;
    double xPos, zPos;
};

// (39 - average) * 0.01429 within [-0.5, 0.4]; range * 0.008 + 0.0833 within [0.3, 0.6].
const SpanCase kSpans[] = {
    {39, 39, 0, static_cast<double>(0.3f)},           // middle C; z clamped up from 0.0833
    {0, 24, 0.38583, static_cast<double>(0.3f)},      // low batch, just inside the right bound
    {60, 87, -0.48586, static_cast<double>(0.3f)},    // high batch, just inside the left bound
    {10, 80, -0.08574, static_cast<double>(0.6f)},    // wide batch: 0.6433 clamped down
    {20, 50, 0.05716, 30 * 0.008 + 0.0833},           // z inside its bounds
    {0, 0, static_cast<double>(0.4f), static_cast<double>(0.3f)},    // 0.55731 clamped
    {87, 87, static_cast<double>(-0.5f), static_cast<double>(0.3f)}, // -0.68592 clamped
    {88, 0, -0.07145, static_cast<double>(0.3f)},     // an empty batch: average 44, range -88
};

TEST_F(BatchPositionTest, SpanGivesClampedTargetsThatTheGridReaches) {
    JoystickConfigs::noteGapinSec = 0.2f;
    ctl.ReadBatchSettings();
    ASSERT_FLOAT_EQ(ctl.smoothMovementDuration, 0.1f);
    for (const SpanCase& c : kSpans) {
        // Replaces the list with a single batch, so index 0 always means the current row.
        ctl._minMax.assign(1, NotefallController::minMax(c.min, c.max));
        const int calls = yt.cameraXCalls;
        ctl.Calculate_xPos(0);
        ctl.Calculate_zPos(0);
        // The targets are ready as soon as the calls return; the grid itself gets there only after
        // the frames below.
        EXPECT_NEAR(ctl.xPos, c.xPos, 1e-12) << c.min << "-" << c.max;
        EXPECT_NEAR(ctl.zPos, c.zPos, 1e-12) << c.min << "-" << c.max;
        Frames(8);  // 0.1 s of move and a frame
        EXPECT_FLOAT_EQ(grid.transform().localPosition.x, static_cast<float>(c.xPos)) << c.min << "-" << c.max;
        EXPECT_FLOAT_EQ(grid.transform().localPosition.z, static_cast<float>(c.zPos)) << c.min << "-" << c.max;
        // One camera call for the pair of moves: only the x move drives the video screen.
        EXPECT_EQ(yt.cameraXCalls, calls + 1);
        EXPECT_EQ(yt.cameraX, ctl.xPos);  // the video screen follows the same value
    }
}

TEST_F(BatchPositionTest, MoveTakesHalfTheNoteGap) {
    JoystickConfigs::noteGapinSec = 0.4f;
    ctl.ReadBatchSettings();
    ctl._minMax.assign(1, NotefallController::minMax(0, 24));
    ctl.Calculate_xPos(0);
    Frames(6);  // 0.1 s of a 0.2 s move
    const float x = grid.transform().localPosition.x;
    // The bounds lie strictly between the start at 0 and the target 0.38583, so a jump to the end
    // and a move that has not begun both fail.
    EXPECT_GT(x, 0.05f);
    EXPECT_LT(x, 0.38f);
    Frames(7);
    EXPECT_FLOAT_EQ(grid.transform().localPosition.x, 0.38583f);
}

TEST_F(BatchPositionTest, BatchPastTheEndLeavesTheGridWhereItIs) {
    ctl.ReadBatchSettings();
    ctl._minMax.assign(1, NotefallController::minMax(0, 24));
    ctl.Calculate_xPos(0);
    ctl.Calculate_zPos(0);
    Frames(8);
    const engine::Vector3 before = grid.transform().localPosition;
    const int calls = yt.cameraXCalls;
    // With one batch in the list, 1 is just past the end, 2 is further out and -1 lies before the
    // start.
    for (int val : {1, 2, -1}) {
        ctl.Calculate_xPos(val);
        ctl.Calculate_zPos(val);
    }
    Frames(8);
    // Still the target of batch 0, (39 - 12) * 0.01429: an index out of range does not touch the
    // stored target either.
    EXPECT_EQ(ctl.xPos, 0.38583);
    EXPECT_EQ(grid.transform().localPosition.x, before.x);
    EXPECT_EQ(grid.transform().localPosition.z, before.z);
    EXPECT_EQ(yt.cameraXCalls, calls);
}

TEST_F(BatchPositionTest, TouchPostponesBothMovesUntilItEnds) {
    engine::LogCapture log;
    ctl.ReadBatchSettings();
    ctl._minMax.assign(1, NotefallController::minMax(60, 87));
    touch.isTouched = true;
    ctl.Calculate_xPos(0);
    ctl.Calculate_zPos(0);
    // Far longer than the move takes, so a grid still at 0 is waiting and not merely slow.
    Frames(30);
    EXPECT_EQ(grid.transform().localPosition.x, 0);
    EXPECT_EQ(grid.transform().localPosition.z, 0);
    EXPECT_EQ(yt.cameraXCalls, 0);
    EXPECT_TRUE(log.Contains("SmoothXMovement : the screen is touched, the grid waits"));
    touch.isTouched = false;
    // No new Calculate call is made: the two postponed moves go ahead by themselves once the touch
    // ends.
    Frames(10);
    EXPECT_FLOAT_EQ(grid.transform().localPosition.x, -0.48586f);
    EXPECT_FLOAT_EQ(grid.transform().localPosition.z, 0.3f);
    EXPECT_EQ(yt.cameraXCalls, 1);
}

TEST_F(BatchPositionTest, NewerMoveWinsOverOneUnderWay) {
    // A long gap makes a move of 0.5 s, so the first one is still under way when the second is
    // asked for.
    JoystickConfigs::noteGapinSec = 1.0f;
    ctl.ReadBatchSettings();
    ctl._minMax = {NotefallController::minMax(0, 24), NotefallController::minMax(60, 87)};
    ctl.Calculate_xPos(0);
    Frames(10);
    ctl.Calculate_xPos(1);
    Frames(40);
    // The target of batch 1. Had the older move gone on writing, the grid could have ended at
    // 0.38583, the target of batch 0.
    EXPECT_FLOAT_EQ(grid.transform().localPosition.x, -0.48586f);
}

TEST(BatchPositionNoTweensTest, WithoutATweenSystemTheGridJumps) {
    engine::Runtime rt;
    auto& ctl = rt.CreateObject("Notefall").AddComponent<NotefallController>();
    engine::SceneObject& grid = rt.CreateObject("Grid");
    // There is no rig here, so the test connects the grid itself.
    ctl.grid = &grid;
    ctl._minMax.assign(1, NotefallController::minMax(0, 24));
    engine::LogCapture log;
    ctl.Calculate_xPos(0);
    ctl.Calculate_zPos(0);
    // No frame has run, so the position must have been set inside the call. The missing tween
    // system is logged as an error, but the grid still ends up in the right place.
    EXPECT_FLOAT_EQ(grid.transform().localPosition.x, 0.38583f);
    EXPECT_FLOAT_EQ(grid.transform().localPosition.z, 0.3f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Tween not started: there is no TweenSystem"));
}

}  // namespace
}  // namespace batches_testing
