// The vibration service: silent until one is installed, the recorder keeps what was asked and
// when, and empty requests ask for nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "sdk/device/Vibration.h"

namespace {

using sdk::RecordingVibration;
using sdk::Vibration;

// Sends vibration requests through the process-wide current service or straight to a recorder, and
// checks what was kept. The fixture removes the installed service after each test, because the
// recorders are locals that the pointer would outlive.
class VibrationTest : public ::testing::Test {
  protected:
    void TearDown() override { Vibration::SetCurrent(nullptr); }
};

TEST_F(VibrationTest, NothingInstalledMeansSilentRequests) {
    RecordingVibration recorder;
    Vibration::Current().Vibrate(50);  // no crash, no effect anywhere
    EXPECT_NE(&Vibration::Current(), &recorder);
    EXPECT_EQ(recorder.Count(), 0);
}

TEST_F(VibrationTest, InstalledRecorderKeepsEachRequestWithItsTime) {
    engine::Runtime rt;
    RecordingVibration recorder;
    Vibration::SetCurrent(&recorder);
    EXPECT_EQ(&Vibration::Current(), &recorder);

    Vibration::Current().Vibrate(40);
    // Moves the clock between requests, so the first is stamped 0.0 and the later two share the
    // time after this frame.
    rt.Frame(0.25);
    Vibration::Current().Vibrate(15);
    Vibration::Current().Vibrate(15);
    ASSERT_EQ(recorder.Count(), 3);
    EXPECT_EQ(recorder.Requests()[0].milliseconds, 40);
    EXPECT_EQ(recorder.Requests()[0].time, 0.0);
    EXPECT_EQ(recorder.Requests()[1].milliseconds, 15);
    EXPECT_DOUBLE_EQ(recorder.Requests()[2].time, engine::Time::unscaledTime);
    // 40 + 15 + 15 = 70; the two equal requests are not merged.
    EXPECT_EQ(recorder.TotalMilliseconds(), 70);

    recorder.Clear();
    EXPECT_EQ(recorder.Count(), 0);
    Vibration::SetCurrent(nullptr);
    Vibration::Current().Vibrate(30);
    EXPECT_EQ(recorder.Count(), 0);
}

TEST_F(VibrationTest, EmptyRequestsAreDroppedAndLongOnesAddUp) {
    RecordingVibration recorder;
    // INT_MIN is included because it has no positive counterpart in an int.
    for (int ms : {0, -1, INT_MIN}) recorder.Vibrate(ms);
    EXPECT_EQ(recorder.Count(), 0);
    recorder.Vibrate(INT_MAX);
    recorder.Vibrate(INT_MAX);
    // The sum is 4,294,967,294, beyond a 32-bit int, so the total must be 64 bits wide. The cast
    // comes before the multiplication for the same reason.
    EXPECT_EQ(recorder.TotalMilliseconds(), 2 * static_cast<int64_t>(INT_MAX));
}

}  // namespace
