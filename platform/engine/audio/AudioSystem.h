#pragma once
// The process's audio engine: one mixer that every AudioSource plays through. Added to a
// runtime, it renders the mixer offline in step with the frames (simulated time); a real-time
// device drives the mixer itself instead.
#include "engine/audio/AudioMixer.h"
#include "engine/core/RuntimeSystem.h"

namespace engine {

class AudioSystem : public RuntimeSystem {
public:
    explicit AudioSystem(AudioMixer& mixer) : mixer_(&mixer) {}

    // The mixer AudioSources use; a process-wide 48 kHz mixer unless one is set.
    [[nodiscard]] static AudioMixer& Mixer();
    static void SetMixer(AudioMixer* mixer);

    // Renders the frame's span of audio before the frame's sounds start.
    void BeginFrame(double unscaledDeltaTime) override { mixer_->Advance(unscaledDeltaTime); }

private:
    AudioMixer* mixer_;
};

}  // namespace engine
