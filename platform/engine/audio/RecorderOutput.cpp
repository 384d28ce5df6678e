/*
 * Appends each block to one interleaved stereo vector, so frame f sits at indices 2f and 2f + 1
 * for all the queries below.
 */
#include "engine/audio/RecorderOutput.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RecorderOutput::Write(const float* interleavedStereo, size_t frames) {
    samples_.insert(samples_.end(), interleavedStereo, interleavedStereo + frames * 2);
}

float RecorderOutput::Sample(size_t frame, int channel) const {
    if (frame >= Frames() || channel < 0 || channel > 1) return 0.0f;
    return samples_[frame * 2 + static_cast<size_t>(channel)];
}

float RecorderOutput::Peak(size_t fromFrame, size_t toFrame) const {
    toFrame = std::min(toFrame, Frames());
    // Clamping the start to the already clamped end turns a reversed or out-of-range request into
    // an empty range, whose peak is 0.
    fromFrame = std::min(fromFrame, toFrame);
    float peak = 0.0f;
    for (size_t i = fromFrame * 2; i < toFrame * 2; ++i)
        peak = std::max(peak, std::fabs(samples_[i]));
    return peak;
}

size_t RecorderOutput::FirstFrameAbove(float threshold, size_t fromFrame) const {
    for (size_t frame = fromFrame; frame < Frames(); ++frame) {
        // The comparison is strict: a sample equal to the threshold does not count.
        if (std::fabs(samples_[frame * 2]) > threshold ||
            std::fabs(samples_[frame * 2 + 1]) > threshold)
            return frame;
    }
    return npos;
}

AudioClip RecorderOutput::ToClip(int sampleRate, std::string name) const {
    // The clip gets its own copy, so recording can continue afterwards.
    return AudioClip{std::move(name), sampleRate, 2, samples_};
}

}  // namespace engine
