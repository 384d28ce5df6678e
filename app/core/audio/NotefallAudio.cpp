#include "app/core/audio/NotefallAudio.h"

#include <algorithm>

#include "app/core/session/SingleInstance.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"

void NotefallAudio::Awake() {
    ClaimInstance(instance, this);
}

void NotefallAudio::Start() { CreateSources(sounds, gameObject()); }

void NotefallAudio::Play(const std::string& name, float velocity) {
    Sound* s = FindSound(sounds, name);
    if (s && s->source && s->source->isWaiting() && s->source->startTag() != 0 && !isMute) {
        // The note's bar starts it within this frame: one onset, at the bar's sample, as loud
        // as the press.
        s->source->SetVolume(std::clamp(velocity / 127.0f, 0.0f, 1.0f));
        const double at = engine::AudioSystem::Now();
        for (auto& listener : onNoteSounded)
            if (listener) listener(name, at);
        return;
    }
    Start(name, velocity, -1, 0);
}

void NotefallAudio::PlayAt(const std::string& name, float velocity, double moment, uint32_t tag) {
    Start(name, velocity, moment, tag);
}

bool NotefallAudio::CancelScheduled(const std::string& name, uint32_t tag) {
    Sound* s = FindSound(sounds, name);
    if (!s || !s->source || tag == 0) return false;
    if (!s->source->isWaiting() || s->source->startTag() != tag) return false;
    s->source->Stop();
    return true;
}

void NotefallAudio::Start(const std::string& name, float velocity, double moment, uint32_t tag) {
    Sound* s = FindSound(sounds, name);
    if (!s) {
        engine::Log::Warning(SoundNotFoundText(name));
        return;
    }
    engine::AudioSource* src = s->source.Get();
    if (!src) return;  // sources exist once the component has started
    // A repeated note restarts its sample; one started ahead rings on up to its own sample.
    if (src->isPlaying() && (moment < 0 || isMute)) {
        src->SetVolume(0.7f);
        src->Stop();
    }
    if (isMute) {
        src->SetVolume(0);
        return;
    }
    src->SetPitch(1);
    // Velocities outside the MIDI range must not give a volume outside 0..1.
    src->SetVolume(std::clamp(velocity / 127.0f, 0.0f, 1.0f));
    if (moment < 0)
        src->Play(tag);
    else
        src->PlayAt(moment, tag);
    if (onNoteSounded.empty()) return;
    const double at = moment < 0 ? engine::AudioSystem::Now() : moment;
    for (auto& listener : onNoteSounded)
        if (listener) listener(name, at);
}

void NotefallAudio::StopNote(const std::string& /*name*/) {
    // Notes ring out: a bar leaving the zones never cuts its sample short.
}

void NotefallAudio::StopAllNotes() {
    for (Sound& s : sounds)
        if (s.source) s.source->Stop();
}

engine::Task NotefallAudio::SoundRelease(std::string name) {
    Sound* s = FindSound(sounds, name);
    if (!s) {
        engine::Log::Warning(SoundNotFoundText(name));
        co_return;
    }
    engine::Ref<engine::AudioSource> src = s->source;
    if (!src) co_return;
    float v = src->volume();
    while (v > 0) {
        src->SetVolume(v);
        engine::Log::Info("volume decreasing: " + std::to_string(src->volume()));
        co_await engine::Seconds(0.1);
        if (!src) co_return;
        v -= 0.1f;
    }
    src->SetVolume(0);
    src->Stop();
}
