#include "engine/audio/AudioSystem.h"

namespace engine {
namespace {
AudioMixer* g_mixer = nullptr;
}

AudioMixer& AudioSystem::Mixer() {
    if (g_mixer) return *g_mixer;
    static AudioMixer fallback(48000);
    return fallback;
}

void AudioSystem::SetMixer(AudioMixer* mixer) { g_mixer = mixer; }

}  // namespace engine
