/*
 * Gives named sounds their audio sources and finds them by a linear, case-sensitive search.
 */
#include "app/core/audio/Sound.h"

void CreateSources(std::vector<Sound>& sounds, engine::SceneObject& owner) {
    for (Sound& s : sounds) {
        auto& src = owner.AddComponent<engine::AudioSource>();
        src.SetClip(s.clip);
        src.SetVolume(s.volume);
        src.SetPitch(s.pitch);
        src.SetLoop(s.loop);
        s.source = &src;
    }
}

// The result points into the vector, so it must not be kept across a change of the list's size.
Sound* FindSound(std::vector<Sound>& sounds, const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

std::string SoundNotFoundText(const std::string& name) { return "Error : sound " + name + "not found !"; }
