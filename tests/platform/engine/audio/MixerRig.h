#pragma once
// A mixer with a recorder attached and one voice, the common setup of the mixer tests.
#include <gtest/gtest.h>

#include "AudioTestSignals.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecorderOutput.h"

namespace audio_test {

constexpr int kMixerRate = 48000;

struct MixerRig {
    engine::AudioMixer mixer{kMixerRate};
    engine::RecorderOutput recorder;
    engine::AudioMixer::VoiceId voice;

    explicit MixerRig(engine::AudioClipPtr clip) {
        EXPECT_TRUE(mixer.AddOutput(&recorder));
        voice = mixer.CreateVoice();
        mixer.SetClip(voice, std::move(clip));
    }
};

// Sample i is i / frames: every position in the clip has its own value.
inline engine::AudioClipPtr Ramp(size_t frames, int sampleRate = kMixerRate) {
    return MakeClip(sampleRate, 1, frames,
                    [frames](size_t i, int) { return float(i) / float(frames); });
}

}  // namespace audio_test
