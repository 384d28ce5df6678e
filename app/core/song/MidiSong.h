#pragma once
#include <string>

// A song file reference with its playback speed.
struct MidiSong {
    std::string SongFileName;
    float Speed = 1;
    std::string Details;
};
