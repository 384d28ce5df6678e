#pragma once
// Reads the events of one track chunk: notes (paired note-on/note-off, first in first out per
// channel and pitch), program changes, the track name and set-tempo events. System exclusive
// and other meta events are skipped.
#include "tools/import/ByteCursor.h"
#include "tools/import/MidiFile.h"

namespace songimport {

class TrackParser {
public:
    // Notes in one file at most unless the importer is told otherwise (--max-notes): beyond any
    // piano piece, and it bounds the memory a hostile file can claim.
    static constexpr size_t kDefaultMaxNotes = 2000000;

    // Parses the chunk data under `cursor` into `track`; set-tempo events and warnings go to
    // `file`. False when the bytes are malformed or the file's notes pass `maxNotes` (the cursor
    // holds the error).
    [[nodiscard]] static bool Parse(ByteCursor& cursor, MidiTrack& track, MidiFile& file,
                                    size_t maxNotes = kDefaultMaxNotes);
};

}  // namespace songimport
