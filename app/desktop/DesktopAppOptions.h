#pragma once
// What the desktop app is opened with (the command line's window options).
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/audio/Sound.h"
#include "desktop/audio/AudioDeviceSettings.h"
#include "desktop/window/WindowSettings.h"

struct DesktopAppOptions {
    desktop::WindowSettings window;
    desktop::AudioDeviceSettings audio;
    // The song the on-screen piano plays until the learner picks another; empty: the demo song.
    std::filesystem::path song;
    // MIDI keyboard ("raw:PATH" or a part of a port name); empty: the settings store's
    // "MidiInput", when it is set.
    std::string midiIn;
    // The 88 notes "A0" ... "C8" at the audio device's rate; empty: the piano sounds (rendered
    // from the SoundFont, cached). Tests give plain tones, which are quick to make.
    std::vector<Sound> pianoSounds;
};
