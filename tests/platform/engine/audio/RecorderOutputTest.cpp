/*
 * Feeds RecorderOutput one short stereo block and checks that frames or channels outside it give
 * zero or npos.
 */
#include <gtest/gtest.h>

#include "engine/audio/RecorderOutput.h"

namespace {

using engine::RecorderOutput;

TEST(RecorderOutputTest, PeakAndThresholdSearchStayInsideTheRecording) {
    RecorderOutput recorder;
    // Left and right alternate, so frame 1 is 0.1 and -0.6.
    const float block[] = {0.0f, 0.0f, 0.1f, -0.6f, 0.3f, 0.2f, 0.0f, 0.0f};
    recorder.Write(block, 4);
    EXPECT_EQ(recorder.Frames(), 4u);
    EXPECT_FLOAT_EQ(recorder.Peak(0, 100), 0.6f);
    EXPECT_FLOAT_EQ(recorder.Peak(2, 4), 0.3f);
    // An end before the start is an empty range.
    EXPECT_FLOAT_EQ(recorder.Peak(3, 1), 0.0f);
    EXPECT_EQ(recorder.FirstFrameAbove(0.5f), 1u);  // the right channel counts too
    EXPECT_EQ(recorder.FirstFrameAbove(0.25f, 2), 2u);
    // Frame 3 is silent, and zero is not above zero.
    EXPECT_EQ(recorder.FirstFrameAbove(0.0f, 3), RecorderOutput::npos);
    EXPECT_EQ(recorder.FirstFrameAbove(0.0f, 99), RecorderOutput::npos);
    EXPECT_EQ(recorder.Sample(99, 0), 0.0f);
    EXPECT_EQ(recorder.Sample(1, 2), 0.0f);
    recorder.Clear();
    EXPECT_EQ(recorder.Frames(), 0u);
}

}  // namespace
