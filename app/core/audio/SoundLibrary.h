#pragma once
// Scene content for the audio components: the 88 piano notes and the interface sounds.
#include <vector>

#include "app/core/audio/Sound.h"

class SoundLibrary {
public:
    // The 88 piano sounds "A0" ... "C8", rendered from a SoundFont (cached under the data
    // directory) or synthesised when none is installed.
    [[nodiscard]] static std::vector<Sound> PianoSounds(int sampleRate = 48000);
    // The interface sounds; "clic" is a short click.
    [[nodiscard]] static std::vector<Sound> InterfaceSounds(int sampleRate = 48000);
};
