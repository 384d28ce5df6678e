#pragma once
// Turns the notes of a parsed MIDI file into song notes: times through the tempo map, hands
// from the hand assigner, pitches limited to the 88 keys, sorted by start time.
#include <vector>

#include "tools/import/ImportOptions.h"
#include "tools/import/ImportedSong.h"
#include "tools/import/MidiFile.h"

namespace songimport {

class SongConverter {
public:
    static constexpr int kLowestKey = 21;    // A0
    static constexpr int kHighestKey = 108;  // C8

    // `keep`: one flag per track (TrackFilter). The song may come out empty; warnings say why.
    [[nodiscard]] static ImportedSong Convert(const MidiFile& file, const std::vector<bool>& keep, HandMode mode);
    // The same, releasing each track's notes once converted (the file keeps its tracks' other
    // fields), so a large file's notes are held only once.
    [[nodiscard]] static ImportedSong Convert(MidiFile&& file, const std::vector<bool>& keep, HandMode mode);

    // Song units per second for a song whose opening tempo is `bpm` quarter notes a minute:
    // 480 units a quarter note, as the bundled songs count (800 at 100 beats per minute). No
    // tempo (SMPTE timing) counts as 120 beats per minute.
    [[nodiscard]] static float SongUnitsPerSecond(double bpm);

private:
    static ImportedSong Convert(const MidiFile& file, const std::vector<bool>& keep, HandMode mode,
                                std::vector<MidiTrack>* release);
};

}  // namespace songimport
