#pragma once
// What the desktop app is opened with (the command line's window options).
#include <filesystem>
#include <string>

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
    // Short plain tones for the 88 keys instead of the piano sounds (quick to make, for tests).
    bool quickTones = false;
};
