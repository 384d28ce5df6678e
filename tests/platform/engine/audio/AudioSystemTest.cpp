// Where a sound due at a simulated moment lands in the audio still to be rendered.
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"

namespace {

using engine::AudioSystem;
using engine::Time;

TEST(AudioSystemTest, DelayUntilAMomentCountsFromWhatIsRenderedOfflineAndKeepsSpacingLive) {
    Time::Reset();
    engine::AudioMixer mixer(48000);
    {
        AudioSystem offline(mixer);
        Time::unscaledTime = 1.0 / 60;
        offline.EndOfFrame(1.0 / 60);  // rendered up to the first frame's time
        EXPECT_DOUBLE_EQ(AudioSystem::RenderedUntil(), 1.0 / 60);
        EXPECT_NEAR(AudioSystem::DelayUntil(0.0301), 0.0301 - 1.0 / 60, 1e-12);
        EXPECT_EQ(AudioSystem::DelayUntil(0.01), 0.0) << "a moment already rendered starts at once";
    }
    // A live device: moments are placed one physics step behind the frame's time, so those
    // within the coming step keep their distances to each other.
    Time::unscaledTime = 10;
    const double a = AudioSystem::DelayUntil(9.9913), b = AudioSystem::DelayUntil(10.0052);
    EXPECT_NEAR(a, 9.9913 - (10.0 - static_cast<double>(Time::fixedDeltaTime)), 1e-9);
    EXPECT_NEAR(b - a, 10.0052 - 9.9913, 1e-9);
    EXPECT_EQ(AudioSystem::DelayUntil(9.9), 0.0);
    Time::Reset();
}

}  // namespace
