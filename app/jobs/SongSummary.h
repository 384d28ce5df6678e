#pragma once
// What the song partition holds, as the headless job reports it.
#include <string>
#include <vector>

#include "app/core/song/MidiNote.h"

struct SongSummary {
    int notes = 0;
    int rightHand = 0;      // channel 1
    int leftHand = 0;       // channel 2
    int undefinedHand = 0;  // any other channel
    int untimed = 0;        // notes whose time cannot be computed (tempo 0, negative or not a number)
    double lengthSeconds = 0;
    double tempo = 0;       // tempo of the first timed note
    bool mixedTempo = false;

    [[nodiscard]] static SongSummary Of(const std::vector<MidiNote>& partition);
    [[nodiscard]] std::string Text() const;

    // Start of a note in seconds, or a negative value when it has no valid time.
    [[nodiscard]] static double StartSeconds(const MidiNote& note);
};
