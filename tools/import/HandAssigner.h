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

    // The choice of hands without the list of notes: which tracks take part and how a note of
    // one finds its hand.
    struct Plan {
        std::vector<bool> use;       // per track: its notes take part
        std::vector<int> trackHand;  // per track: its hand, 0 when decided per note
        HandMode rule = HandMode::Split;
        int rightChannel = -1;       // by channel: the channel of the right hand
        std::string ruleText;        // how the hands were chosen, for the report
        std::vector<std::string> warnings;

        // The hand of a note (not on the drum channel) of a track that takes part.
        [[nodiscard]] int HandOf(size_t track, const MidiTrack::Note& n) const {
            if (rule == HandMode::Channels) return n.channel == rightChannel ? kRight : kLeft;
            if (rule == HandMode::Split) return n.pitch >= kMiddleC ? kRight : kLeft;
            return trackHand[track];
        }
    };

    // `keep`: one flag per track (TrackFilter); tracks not kept give no notes.
    [[nodiscard]] static Assignment Assign(const MidiFile& file, const std::vector<bool>& keep, HandMode mode);
    [[nodiscard]] static Plan MakePlan(const MidiFile& file, const std::vector<bool>& keep, HandMode mode);

    // The hand a track name stands for: a word "right"/"rh" or "left"/"lh" in any case, as a
    // whole word of the name ("Piano RH", "LeftHand", "lh_piano"); none for names without one,
    // for words that merely contain one ("Leftover", "Rhythm") and for names that give both.
    [[nodiscard]] static std::optional<int> HandFromName(std::string_view name);
};

}  // namespace songimport
