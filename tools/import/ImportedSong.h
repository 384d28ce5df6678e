#pragma once
// A song converted from a MIDI file: notes in seconds with their hands, ready to be written as
// a song document and summarised in a catalogue entry.
#include <string>
#include <vector>

namespace songimport {

struct ImportedSong {
    struct Note {
        double start = 0;   // seconds from the start of the song
        double length = 0;  // seconds
        int channel = 1;    // 1 right hand, 2 left hand
        int pitch = 60;     // MIDI note number, 21..108
        int velocity = 0;
    };

    std::vector<Note> notes;  // ascending start time
    float tempo = 0;          // song units per second
    double lengthSeconds = 0; // end of the last note
    std::string handRule;     // how the hands were chosen
    std::vector<std::string> warnings;

    [[nodiscard]] int CountHand(int channel) const;
};

}  // namespace songimport
