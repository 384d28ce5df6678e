#pragma once
// A component that plays one clip through the process's mixer.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    void SetClip(AudioClipPtr clip);
    [[nodiscard]] const AudioClipPtr& clip() const { return clip_; }
    void SetVolume(float v);
    [[nodiscard]] float volume() const;
    void SetPitch(float p);
    [[nodiscard]] float pitch() const;
    void SetLoop(bool loop);
    [[nodiscard]] bool loop() const;
    void SetMute(bool mute);
    [[nodiscard]] bool mute() const;

    // Plays the clip from its start (a playing source restarts); `tag` as for PlayAt.
    void Play(uint32_t tag = 0);
    // Plays the clip from its start at the simulated moment `moment` (see
    // AudioSystem::DelayUntil); `tag` names the start for the mixer's start observer.
    void PlayAt(double moment, uint32_t tag = 0);
    void Stop();
    [[nodiscard]] bool isPlaying() const;
    // A start is asked for and not yet heard.
    [[nodiscard]] bool isWaiting() const;
    [[nodiscard]] uint32_t startTag() const;
    [[nodiscard]] AudioMixer::VoiceId voice() const { return voice_; }
    [[nodiscard]] double time() const;

    void OnDisable() override { Stop(); }

private:
    AudioMixer* mixer_;
    AudioMixer::VoiceId voice_;
    AudioClipPtr clip_;
};

}  // namespace engine
