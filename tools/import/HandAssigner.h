#pragma once
// Chooses the notes of a song and the hand of each: right (channel 1 of the song document) or
// left (channel 2). Drum-channel notes never become song notes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/ImportOptions.h"
#include "tools/import/MidiFile.h"

namespace songimport {

class HandAssigner {
public:
    static constexpr int kRight = 1;
    static constexpr int kLeft = 2;
    static constexpr int kMiddleC = 60;

    struct HandedNote {
        const MidiTrack::Note* note = nullptr;  // points into the file's tracks
        int track = 0;
        int hand = kRight;
    };

    struct Assignment {
        std::vector<HandedNote> notes;  // tracks in file order, notes in track order
        std::string rule;               // how the hands were chosen, for the report
        size_t drumNotes = 0;           // left out: drum channel
        std::vector<std::string> warnings;
    };

    // `keep`: one flag per track (TrackFilter); tracks not kept give no notes.
    [[nodiscard]] static Assignment Assign(const MidiFile& file, const std::vector<bool>& keep, HandMode mode);

    // The hand a track name stands for: a word "right"/"rh" or "left"/"lh" in any case, as a
    // whole word of the name ("Piano RH", "LeftHand", "lh_piano"); none for names without one,
    // for words that merely contain one ("Leftover", "Rhythm") and for names that give both.
    [[nodiscard]] static std::optional<int> HandFromName(std::string_view name);
};

}  // namespace songimport
