// Reading Standard MIDI Files: events, note pairing, chunks and the header.
#include "tools/import/MidiReader.h"

#include <gtest/gtest.h>

#include "tools/MidiBytes.h"

namespace import_testing {
namespace {

using songimport::MidiReader;
using songimport::MidiTrack;
using Track = MidiBytes::Track;

// Times are absolute ticks from the start of the track, 64 bits wide because deltas add up.
struct Span {
    uint64_t start, end;
    int pitch;
};

// Notes are compared in the order in which they start. On a size mismatch ASSERT leaves this
// helper only, and the calling test goes on.
void ExpectNotes(const MidiTrack& track, const std::vector<Span>& expected) {
    ASSERT_EQ(track.notes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(track.notes[i].startTick, expected[i].start) << "note " << i;
        EXPECT_EQ(track.notes[i].endTick, expected[i].end) << "note " << i;
        EXPECT_EQ(track.notes[i].pitch, expected[i].pitch) << "note " << i;
    }
}

// ASSERT cannot be used in a function that returns a value, so a failed read is recorded and the
// result still handed back. The error text is evaluated only on failure, when an error exists.
MidiReader::Result ReadOk(const Bytes& bytes) {
    MidiReader::Result r = MidiReader::Read(bytes);
    EXPECT_TRUE(r.ok()) << r.error->Text();
    return r;
}

TEST(MidiReaderTest, FormatZeroWithRunningStatus) {
    Track t;
    t.Name("Solo").Program(0, 0, 5);
    t.On(0, 0, 60, 100).Raw(480, {60, 0});   // running status: note-on, velocity 0 ends it
    t.Raw(0, {62, 90}).Raw(240, {62, 0});     // still running status
    t.Raw(0, {0x90, 64, 80}).Off(240, 0, 64);  // explicit status, then a note-off
    t.Raw(0, {64, 0x40});                      // running note-off with nothing sounding: ignored
    t.End();
    auto r = ReadOk(MidiBytes::File(0, 480, {t}));
    EXPECT_EQ(r.file.format, 0);
    EXPECT_EQ(r.file.division.ticksPerQuarter, 480);
    ASSERT_EQ(r.file.tracks.size(), 1u);
    const MidiTrack& track = r.file.tracks[0];
    EXPECT_EQ(track.name, "Solo");
    EXPECT_EQ(track.program, 5);
    EXPECT_TRUE(track.UsesChannel(0));
    EXPECT_FALSE(track.UsesChannel(1));
    // Starts and ends are running sums of the deltas: 480, then 240 more is 720, then 240 more is
    // 960. The stray note-off adds neither a note nor a warning.
    ExpectNotes(track, {{0, 480, 60}, {480, 720, 62}, {720, 960, 64}});
    EXPECT_EQ(track.notes[1].velocity, 90);
    EXPECT_EQ(track.endTick, 960u);
    EXPECT_TRUE(r.file.warnings.empty());
}

// The note-off at 200 ends the note begun at 0, and the one at 300 the note begun at 100. Ending
// the newest first would give 0 to 300 and 100 to 200 instead. The note-off at 400 belongs to the
// other channel and must not touch this queue.
TEST(MidiReaderTest, OverlappingNotesOfOnePitchEndFirstInFirstOut) {
    Track t;
    t.On(0, 0, 60, 100).On(100, 0, 60, 50).On(0, 1, 60, 70);  // channel 2 has its own queue
    t.Off(100, 0, 60).Off(100, 0, 60).Off(100, 1, 60).End();
    auto r = ReadOk(MidiBytes::File(0, 96, {t}));
    const MidiTrack& track = r.file.tracks[0];
    ExpectNotes(track, {{0, 200, 60}, {100, 300, 60}, {100, 400, 60}});
    EXPECT_EQ(track.notes[0].velocity, 100);
    EXPECT_EQ(track.notes[1].velocity, 50);
    EXPECT_EQ(track.notes[2].channel, 1);
}

TEST(MidiReaderTest, NotesWithoutNoteOffEndWithTheTrack) {
    Track t;
    t.On(0, 0, 60, 100).On(0, 0, 64, 100).Off(100, 0, 64).End(860);
    auto r = ReadOk(MidiBytes::File(0, 96, {t}));
    const MidiTrack& track = r.file.tracks[0];
    // The open note ends at the end-of-track event, at 100 + 860 = 960. It stays first in the list
    // although the other note ended earlier, and closedAtEnd tells a forced end from a real one.
    ExpectNotes(track, {{0, 960, 60}, {0, 100, 64}});
    EXPECT_TRUE(track.notes[0].closedAtEnd);
    EXPECT_FALSE(track.notes[1].closedAtEnd);
    ASSERT_EQ(r.file.warnings.size(), 1u);
    EXPECT_NE(r.file.warnings[0].find("1 note(s) without a note-off"), std::string::npos);
}

TEST(MidiReaderTest, SysexMetaAndOtherChannelEventsAreSkipped) {
    Track t;
    t.Raw(0, {0xf0, 0x03, 0x43, 0x12, 0xf7});     // system exclusive
    t.Raw(0, {0xf7, 0x02, 0x01, 0x02});           // escape sequence
    t.Raw(0, {0xff, 0x01, 0x02, 'h', 'i'});       // text
    t.Raw(0, {0xff, 0x59, 0x02, 0x00, 0x00});     // key signature
    // The system exclusive events before this cleared running status, so the first controller has
    // to state its own.
    t.Raw(0, {0xb0, 0x07, 0x64}).Raw(0, {0x0a, 0x40});  // controllers, the second by running status
    t.Raw(0, {0xe0, 0x00, 0x40}).Raw(0, {0xd0, 0x10});  // pitch bend, channel pressure
    // Key pressure for the sounding pitch comes between note-on and note-off and must not end the
    // note: it runs from 10 to 10 + 50 = 60.
    t.On(10, 0, 67, 99).Raw(0, {0xa0, 67, 20}).Off(50, 0, 67).End();
    auto r = ReadOk(MidiBytes::File(0, 96, {t}));
    ExpectNotes(r.file.tracks[0], {{10, 60, 67}});
}

// The bytes 60 and 0 after the marker still count as a note-on with velocity 0, because the reader
// keeps the last channel status across meta events.
TEST(MidiReaderTest, RunningStatusCarriesOverMetaEvents) {
    Track t;
    t.On(0, 0, 60, 100).Raw(0, {0xff, 0x06, 0x01, 'A'}).Raw(10, {60, 0}).End();
    auto r = ReadOk(MidiBytes::File(0, 96, {t}));
    ExpectNotes(r.file.tracks[0], {{0, 10, 60}});
}

TEST(MidiReaderTest, SysexEndsRunningStatus) {
    Track t;
    // The same two data bytes that end a note after a meta event have no status to belong to here,
    // so the read fails instead of guessing.
    t.On(0, 0, 60, 100).Raw(0, {0xf0, 0x01, 0xf7}).Raw(10, {60, 0}).End();
    const Bytes bytes = MidiBytes::File(0, 96, {t});
    auto r = MidiReader::Read(bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->offset, 22u + 4 + 4 + 1);  // delta+note-on, delta+sysex, delta: the data byte
    EXPECT_NE(r.error->message.find("no running status"), std::string::npos) << r.error->message;
}

TEST(MidiReaderTest, UnknownChunksAreSkippedAndTracksOfFormatOneKept) {
    Track a, b;
    a.Name("One").On(0, 0, 60, 1).Off(10, 0, 60).End();
    b.Name("Two").On(5, 1, 48, 2).Off(10, 1, 48).End();
    // The header is written for one track, and the chunks added next do not update it. That
    // mismatch causes the second warning, yet both tracks are kept.
    Bytes bytes = MidiBytes::File(1, 96, {a});
    MidiBytes::Chunk(bytes, "XFIH", {1, 2, 3, 4, 5});
    MidiBytes::Chunk(bytes, "MTrk", b.bytes);
    auto r = ReadOk(bytes);
    ASSERT_EQ(r.file.tracks.size(), 2u);
    EXPECT_EQ(r.file.tracks[1].name, "Two");
    // Only track chunks are numbered, so the skipped chunk between them leaves no gap.
    EXPECT_EQ(r.file.tracks[1].index, 1);
    ExpectNotes(r.file.tracks[1], {{5, 15, 48}});
    ASSERT_EQ(r.file.warnings.size(), 2u);  // the skipped chunk, and the header's track count
    EXPECT_NE(r.file.warnings[0].find("'XFIH'"), std::string::npos);
}

TEST(MidiReaderTest, SmpteDivision) {
    struct Case {
        int fps, ticksPerFrame;
    };
    // These are the four frame rates of the MIDI file standard. The rate is stored as a negative
    // high byte: 24 frames of 4 ticks become 0xe804. The track holds just its end event, so a file
    // without notes reads without error.
    for (const Case c : {Case{24, 4}, Case{25, 40}, Case{29, 80}, Case{30, 100}}) {
        Track t;
        t.End();
        auto r = ReadOk(MidiBytes::File(0, MidiBytes::Smpte(c.fps, c.ticksPerFrame), {t}));
        EXPECT_TRUE(r.file.division.smpte);
        EXPECT_EQ(r.file.division.framesPerSecond, c.fps);
        EXPECT_EQ(r.file.division.ticksPerFrame, c.ticksPerFrame);
    }
}

TEST(MidiReaderTest, VariableLengthQuantitiesUpToFourBytes) {
    Track t;
    // The deltas sit at the edges of the encoding: 0x0fffffff is the largest value four bytes of 7
    // bits can hold, 0x7f the last that fits in one byte, 0x80 the first that needs two and 0x3fff
    // the last that fits in two.
    t.Raw(0x0fffffff, {0x90, 60, 1}).Raw(0x7f, {60, 0}).Raw(0x80, {61, 1}).Raw(0x3fff, {61, 0}).End();
    auto r = ReadOk(MidiBytes::File(0, 96, {t}));
    ExpectNotes(r.file.tracks[0], {{0x0fffffff, 0x0fffffff + 0x7f, 60},
                                   {0x0fffffff + 0x7f + 0x80, 0x0fffffff + 0x7f + 0x80 + 0x3fff, 61}});
}

TEST(MidiReaderTest, TempoEventsFromEveryTrackAreCollected) {
    Track conductor, notes;
    conductor.Tempo(0, 600000).Tempo(960, 300000).End();
    notes.Tempo(480, 400000).On(0, 0, 60, 1).Off(10, 0, 60).End();
    auto r = ReadOk(MidiBytes::File(1, 480, {conductor, notes}));
    // Tempo changes are kept in file order, track by track, and not sorted by time: the one at 480
    // from the second track follows the one at 960. Code that uses the list has to order it by
    // tick itself.
    ASSERT_EQ(r.file.tempos.size(), 3u);
    EXPECT_EQ(r.file.tempos[1].tick, 960u);
    EXPECT_EQ(r.file.tempos[1].microsPerQuarter, 300000u);
    EXPECT_EQ(r.file.tempos[2].tick, 480u);
    EXPECT_EQ(r.file.tempos[2].microsPerQuarter, 400000u);
}

}  // namespace
}  // namespace import_testing
