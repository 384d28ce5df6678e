#pragma once
// Small clips and buffer helpers for the live audio tests.
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace desktop_test {

constexpr int kRate = 48000;

// A mono clip at the mixer's rate, so each output frame is exactly one clip frame.
inline std::shared_ptr<engine::AudioClip> Constant(float level, size_t frames) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "constant";
    clip->sampleRate = kRate;
    clip->channels = 1;
    clip->samples.assign(frames, level);
    return clip;
}

// 1.0 on the first frame, silence after: where it shows up in the output is the onset.
inline std::shared_ptr<engine::AudioClip> Impulse(size_t frames = 64) {
    auto clip = Constant(0.0f, frames);
    clip->name = "impulse";
    clip->samples[0] = 1.0f;
    return clip;
}

// Interleaved stereo buffer of `frames` frames.
inline std::vector<float> Buffer(size_t frames) { return std::vector<float>(frames * 2, 0.0f); }

// First frame whose left or right sample exceeds `threshold` in magnitude, or frames when none.
inline size_t FirstAbove(const std::vector<float>& buffer, float threshold) {
    for (size_t i = 0; i < buffer.size(); ++i)
        if (std::fabs(buffer[i]) > threshold) return i / 2;
    return buffer.size() / 2;
}

inline size_t CountAbove(const std::vector<float>& buffer, float threshold) {
    size_t count = 0;
    for (size_t i = 0; i < buffer.size(); i += 2)
        if (std::fabs(buffer[i]) > threshold || std::fabs(buffer[i + 1]) > threshold) ++count;
    return count;
}

}  // namespace desktop_test
