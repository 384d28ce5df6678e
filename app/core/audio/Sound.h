#pragma once
// One playable sound of a scene: a named clip with the initial settings of its source.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"

struct Sound {
    std::string name;
    engine::AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    engine::Ref<engine::AudioSource> source;  // created when the owning component starts
};

// Gives every sound, in list order, its own source on `owner` with the sound's settings.
void CreateSources(std::vector<Sound>& sounds, engine::SceneObject& owner);

// The first sound with exactly this name, or null.
Sound* FindSound(std::vector<Sound>& sounds, const std::string& name);

// The warning logged when no sound has the requested name.
std::string SoundNotFoundText(const std::string& name);
