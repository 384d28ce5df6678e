#pragma once
// A parsed Standard MIDI File: its header values, tracks and every set-tempo event.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/import/MidiTrack.h"

namespace songimport {

struct MidiFile {
    // Time division of the header: ticks per quarter note, or SMPTE frames per second and ticks
    // per frame.
    struct Division {
        bool smpte = false;
        uint16_t ticksPerQuarter = 0;  // when !smpte
        int framesPerSecond = 0;       // when smpte: 24, 25, 29 (29.97 drop frame) or 30
        int ticksPerFrame = 0;         // when smpte
    };

    struct TempoChange {
        uint64_t tick = 0;
        uint32_t microsPerQuarter = 500000;
        size_t offset = 0;  // file offset of the meta event
    };

    int format = 0;             // 0 or 1
    int declaredTracks = 0;     // track count of the header
    Division division;
    std::vector<MidiTrack> tracks;
    std::vector<TempoChange> tempos;  // from every track, in file order
    std::vector<std::string> warnings;  // oddities that did not stop the read
};

}  // namespace songimport
