/*
 * Counts the notes of a track outside the drum channel; a drum-only track gives 0.
 */
#include "tools/import/MidiTrack.h"

#include <algorithm>

namespace songimport {

size_t MidiTrack::PitchedNoteCount() const {
    return static_cast<size_t>(
        std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.channel != kDrumChannel; }));
}

}  // namespace songimport
