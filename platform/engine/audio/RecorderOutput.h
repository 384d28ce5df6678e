#pragma once
// Keeps everything the mixer writes in memory, for tests and offline rendering.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace engine {

class RecorderOutput : public AudioOutput {
  public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    void Write(const float* interleavedStereo, size_t frames) override;

    [[nodiscard]] size_t Frames() const { return samples_.size() / 2; }
    // Sample of channel 0 (left) or 1 (right); 0 outside the recording.
    [[nodiscard]] float Sample(size_t frame, int channel) const;
    // Largest |sample| of both channels over frames [fromFrame, toFrame), clamped to the recording.
    [[nodiscard]] float Peak(size_t fromFrame, size_t toFrame) const;
    // First frame at or after fromFrame where either channel's |sample| exceeds threshold.
    [[nodiscard]] size_t FirstFrameAbove(float threshold, size_t fromFrame = 0) const;
    [[nodiscard]] const std::vector<float>& Samples() const { return samples_; }
    // The recording as a stereo clip, e.g. to save it with WavFile.
    [[nodiscard]] AudioClip ToClip(int sampleRate, std::string name = "recording") const;
    void Clear() { samples_.clear(); }

  private:
    std::vector<float> samples_;
};

}  // namespace engine
