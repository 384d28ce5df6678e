#pragma once
// Where the mixer sends what it renders: blocks of interleaved stereo float at the mixer's rate.
#include <cstddef>

namespace engine {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Called once per rendered block, never per voice or per sample.
    virtual void Write(const float* interleavedStereo, size_t frames) = 0;

    // The rate this output needs, or 0 when it takes whatever rate the mixer renders at.
    [[nodiscard]] virtual int SampleRate() const { return 0; }
};

}  // namespace engine
