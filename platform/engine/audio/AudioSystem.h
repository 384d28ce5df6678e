#pragma once
// The process's audio engine: one mixer that every AudioSource plays through. Added to a
// runtime, it renders the mixer offline in step with the frames (simulated time): each frame's
// span of audio is rendered at the end of the frame, and a sound started during the frame is
// scheduled at the simulated moment it was started (a physics step's own time, or the frame's
// time), so onsets are sample-exact. A real-time device drives the mixer itself instead.
#include "engine/audio/AudioMixer.h"
#include "engine/core/RuntimeSystem.h"

namespace engine {

class AudioSystem : public RuntimeSystem {
public:
    explicit AudioSystem(AudioMixer& mixer);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The mixer AudioSources use; a process-wide 48 kHz mixer unless one is set.
    [[nodiscard]] static AudioMixer& Mixer();
    static void SetMixer(AudioMixer* mixer);

    // Delay, from the end of what has been rendered, at which a sound started now begins
    // (0 when no offline system runs).
    [[nodiscard]] static double StartDelay();
    // The simulated moment (unscaled seconds) a sound started now stands for: a physics step's
    // own time inside a step, the frame's time otherwise.
    [[nodiscard]] static double Now();
    // Delay, from the end of what has been rendered, at which a sound due at the simulated
    // moment `moment` begins; 0 for a moment already rendered. With no offline system (a live
    // device renders each frame's audio when the frame ends) the moments are placed one
    // physics step behind the frame's time, so a moment anywhere in the coming step keeps its
    // exact distance to the others.
    [[nodiscard]] static double DelayUntil(double moment);
    // The simulated moment up to which the offline system has rendered (the frame's time when
    // none runs).
    [[nodiscard]] static double RenderedUntil();

    void EndOfFrame(double unscaledDeltaTime) override;

private:
    AudioMixer* mixer_;
    double renderedUntil_;  // simulated (unscaled) time the mixer has rendered up to
};

}  // namespace engine
