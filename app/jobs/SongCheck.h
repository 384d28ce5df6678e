#pragma once
// Which notes of a song partition a job can play. A note is left out when its name is no key of
// the 88 (it has no sound and no bar), when it has no usable time (tempo 0, negative or not a
// number; start or length not a number) or when it starts or ends further than six hours from
// the song's start: no piano piece is that long, and such a note would keep a play or a render
// going for days. Each kind of fault gives one warning line with its count and first note.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/core/song/MidiNote.h"
#include "net/JsonNode.h"

struct SongCheck {
    static constexpr double kMaxSongSeconds = 6 * 3600;

    std::vector<bool> usable;  // per note of the partition
    int notes = 0;
    int playable = 0;          // usable notes
    int unplayableNames = 0, untimed = 0, tooLate = 0;
    double endSeconds = 0;     // the latest end of a usable note
    std::vector<std::string> warnings;

    [[nodiscard]] static SongCheck Of(const std::vector<MidiNote>& partition);

    // The document without the notes left out: those with no key, no usable time or a time
    // beyond the six hours (a note that starts before the song, within them, stays).
    [[nodiscard]] net::JsonNode Kept(const net::JsonNode& document) const;
    // Prints each warning as "clavora: SONG: warning: ...".
    void Warn(const std::string& song, std::ostream& err) const;
    // Why nothing can be played ("the song has no notes" ...); empty when a note can.
    [[nodiscard]] std::string NothingToPlay() const;

    // For a play of the current song: checks its document, warns, and makes the document with
    // the kept notes only the current song's. False (after "clavora: SONG: `failure`: why" on
    // `err`) when nothing can be played.
    [[nodiscard]] static bool PrepareCurrentSong(const std::string& songId, net::JsonNode& document,
                                                 const std::string& failure, std::ostream& err);

private:
    std::vector<bool> kept_;  // per note: a key and a time within the six hours
};
