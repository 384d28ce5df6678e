/*
 * Plays interface sounds by name; only the instance that claimed the shared reference outlives
 * scene changes and builds sources, and a sound without a source stays silent.
 */
#include "app/core/audio/AudioManager.h"

#include "app/core/session/SingleInstance.h"
#include "engine/log/Log.h"

void AudioManager::Awake() {
    if (!ClaimInstance(instance, this)) return;
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
}

void AudioManager::Start() {
    if (instance.Get() == this) CreateSources(sounds, gameObject());
}

void AudioManager::Play(const std::string& name) {
    Sound* s = FindSound(sounds, name);
    if (!s) {
        engine::Log::Warning(SoundNotFoundText(name));
        return;
    }
    if (s->source) s->source->Play();
}
