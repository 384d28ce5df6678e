// The order of converted notes: by start, then hand, then pitch, notes equal in all three in
// track-then-file order, whichever way the tracks interleave or chords are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/MidiBytes.h"
#include "tools/import/MidiReader.h"
#include "tools/import/SongConverter.h"
#include "tools/import/TrackFilter.h"

namespace import_testing {
namespace {

using songimport::HandMode;
using songimport::ImportedSong;
using songimport::SongConverter;
using Track = MidiBytes::Track;

// Three unnamed tracks (split at middle C) of chords in scrambled pitch order, a pitch now
// and then struck twice at once, and tracks that overlap in time. Velocities count up in file
// order (fewer than 127 notes), so among notes equal in start, hand and pitch they give the expected order.
Bytes ScrambledChords() {
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    int velocity = 1;
    std::vector<Track> tracks(3);
    for (Track& t : tracks) {
        t.Tempo(0, 500000);
        for (int chord = 0; chord < 12; ++chord) {
            const int size = 1 + static_cast<int>(next(3));
            std::vector<int> pitches;
            for (int k = 0; k < size; ++k) pitches.push_back(57 + static_cast<int>(next(6)));
            for (size_t k = 0; k < pitches.size(); ++k)
                t.On(k == 0 ? next(3) : 0, 0, pitches[k], velocity++);
            for (size_t k = 0; k < pitches.size(); ++k) t.Off(k == 0 ? 1 + next(4) : 0, 0, pitches[k]);
        }
        t.End();
    }
    return MidiBytes::File(1, 96, tracks);
}

bool Before(const ImportedSong::Note& a, const ImportedSong::Note& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.channel != b.channel) return a.channel < b.channel;
    return a.pitch < b.pitch;
}

TEST(SongConverterOrderTest, NotesOrderedLikeAStableSortAndTheTracksReleased) {
    auto r = songimport::MidiReader::Read(ScrambledChords());
    ASSERT_TRUE(r.ok()) << r.error->Text();
    const std::vector<bool> keep = songimport::TrackFilter::Resolve("", r.file).keep;
    size_t total = 0;
    for (const auto& t : r.file.tracks) total += t.notes.size();

    const ImportedSong kept = SongConverter::Convert(r.file, keep, HandMode::Split);
    ASSERT_EQ(kept.notes.size(), total);
    EXPECT_TRUE(std::is_sorted(kept.notes.begin(), kept.notes.end(), Before));
    size_t ties = 0;
    for (size_t i = 1; i < kept.notes.size(); ++i) {
        const auto& a = kept.notes[i - 1];
        const auto& b = kept.notes[i];
        if (!Before(a, b) && !Before(b, a)) {
            ++ties;
            EXPECT_LT(a.velocity, b.velocity) << "notes equal in start, hand and pitch out of file order at " << i;
        }
    }
    EXPECT_GT(ties, 0u) << "the fixture should strike a pitch twice at once";
    for (const auto& t : r.file.tracks) EXPECT_FALSE(t.notes.empty());  // the file is left as it was

    const ImportedSong released = SongConverter::Convert(std::move(r.file), keep, HandMode::Split);
    ASSERT_EQ(released.notes.size(), kept.notes.size());
    for (size_t i = 0; i < kept.notes.size(); ++i) {
        EXPECT_EQ(released.notes[i].start, kept.notes[i].start);
        EXPECT_EQ(released.notes[i].length, kept.notes[i].length);
        EXPECT_EQ(released.notes[i].channel, kept.notes[i].channel);
        EXPECT_EQ(released.notes[i].pitch, kept.notes[i].pitch);
        EXPECT_EQ(released.notes[i].velocity, kept.notes[i].velocity);
    }
    for (const auto& t : r.file.tracks) EXPECT_TRUE(t.notes.empty());
}

}  // namespace
}  // namespace import_testing
