#pragma once
// Reads the events of one track chunk: notes (paired note-on/note-off, first in first out per
// channel and pitch), program changes, the track name and set-tempo events. System exclusive
// and other meta events are skipped.
#include "tools/import/ByteCursor.h"
#include "tools/import/MidiFile.h"

namespace songimport {

class TrackParser {
public:
    // Notes in one file at most: far beyond any piano piece, and it bounds the memory a
    // hostile file can claim.
    static constexpr size_t kMaxNotes = 250000;

    // Parses the chunk data under `cursor` into `track`; set-tempo events and warnings go to
    // `file`. False when the bytes are malformed (the cursor holds the error).
    [[nodiscard]] static bool Parse(ByteCursor& cursor, MidiTrack& track, MidiFile& file);
};

}  // namespace songimport
