#pragma once
// One track chunk of a MIDI file as the importer needs it: its name, the channels and
// instruments it uses and its notes with their start and end ticks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace songimport {

struct MidiTrack {
    struct Note {
        uint64_t startTick = 0;
        uint64_t endTick = 0;
        uint32_t offset = 0;  // file offset of the note-on event (files are far below 4 GB)
        uint8_t channel = 0;  // 0..15; 9 is the General MIDI drum channel
        uint8_t pitch = 0;    // MIDI note number 0..127
        uint8_t velocity = 0;
        bool closedAtEnd = false;  // no note-off: ended with the track
    };

    static constexpr int kNoProgram = -1;
    static constexpr uint8_t kDrumChannel = 9;  // General MIDI percussion (channel 10)

    int index = 0;       // position among the file's track chunks, from 0
    size_t offset = 0;   // file offset of the chunk header
    std::string name;    // first track-name meta event; empty when none
    std::vector<Note> notes;  // in note-on order
    uint16_t channelMask = 0;  // bit c set: the track has notes on channel c
    int program = kNoProgram;  // first program change on a non-drum channel
    uint64_t endTick = 0;      // tick of the last event (end of track)

    [[nodiscard]] bool UsesChannel(int channel) const { return channel >= 0 && channel < 16 && (channelMask >> channel & 1); }
    // Notes on channels other than the drum channel.
    [[nodiscard]] size_t PitchedNoteCount() const;
};

}  // namespace songimport
