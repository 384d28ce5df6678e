/*
 * Forwards a component's playback calls to one mixer voice, which is created in the constructor
 * and destroyed with the component. Volume, pitch, loop and mute are kept in the voice alone, so
 * the getters return values as the mixer clamped them.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

// The mixer is looked up once, so a later AudioSystem::SetMixer does not move this source, and the
// mixer must outlive it.
AudioSource::AudioSource() : mixer_(&AudioSystem::Mixer()), voice_(mixer_->CreateVoice()) {}

AudioSource::~AudioSource() { mixer_->DestroyVoice(voice_); }

void AudioSource::SetClip(AudioClipPtr clip) {
    // Copied before the next line moves the parameter away.
    clip_ = clip;
    mixer_->SetClip(voice_, std::move(clip));
}

void AudioSource::SetVolume(float v) { mixer_->SetVolume(voice_, v); }
float AudioSource::volume() const { return mixer_->Volume(voice_); }
void AudioSource::SetPitch(float p) { mixer_->SetPitch(voice_, p); }
float AudioSource::pitch() const { return mixer_->Pitch(voice_); }
void AudioSource::SetLoop(bool loop) { mixer_->SetLoop(voice_, loop); }
bool AudioSource::loop() const { return mixer_->IsLooping(voice_); }
void AudioSource::SetMute(bool mute) { mixer_->SetMute(voice_, mute); }
bool AudioSource::mute() const { return mixer_->IsMuted(voice_); }
void AudioSource::Play(uint32_t tag) {
    // Starts on a disabled source are dropped, not postponed.
    if (isActiveAndEnabled()) mixer_->PlayDelayed(voice_, AudioSystem::StartDelay(), tag);
}
void AudioSource::PlayAt(double moment, uint32_t tag) {
    if (isActiveAndEnabled()) mixer_->PlayDelayed(voice_, AudioSystem::DelayUntil(moment), tag);
}
bool AudioSource::isWaiting() const { return mixer_->IsWaiting(voice_); }
uint32_t AudioSource::startTag() const { return mixer_->StartTag(voice_); }
void AudioSource::Stop() { mixer_->Stop(voice_); }
bool AudioSource::isPlaying() const { return mixer_->IsPlaying(voice_); }
double AudioSource::time() const { return mixer_->Time(voice_); }

}  // namespace engine
