// Ticks to seconds: tempo changes from any track, and SMPTE timing.
#include "tools/import/TempoMap.h"

#include <gtest/gtest.h>

#include "tools/MidiBytes.h"
#include "tools/import/MidiReader.h"
#include "tools/import/SongConverter.h"

namespace import_testing {
namespace {

using songimport::MidiFile;
using songimport::MidiReader;
using songimport::TempoMap;
using Track = MidiBytes::Track;

MidiFile Read(const Bytes& bytes) {
    MidiReader::Result r = MidiReader::Read(bytes);
    EXPECT_TRUE(r.ok()) << r.error->Text();
    return r.file;
}

TEST(TempoMapTest, TempoChangesFromAConductorTrack) {
    // 120 bpm for two quarters, then 60 bpm; then 240 bpm from tick 1920.
    Track conductor, notes;
    conductor.Tempo(0, 500000).Tempo(960, 1000000).Tempo(960, 250000).End();
    notes.On(0, 0, 60, 1).Off(10, 0, 60).End();
    const TempoMap map(Read(MidiBytes::File(1, 480, {conductor, notes})));
    struct Point {
        uint64_t tick;
        double seconds;
    };
    for (const Point p : {Point{0, 0}, Point{480, 0.5}, Point{960, 1.0}, Point{1440, 2.0}, Point{1920, 3.0},
                          Point{2400, 3.25}, Point{1200, 1.5}})
        EXPECT_DOUBLE_EQ(map.Seconds(p.tick), p.seconds) << "tick " << p.tick;
    EXPECT_DOUBLE_EQ(map.OpeningBpm(), 120);
    EXPECT_EQ(map.SegmentCount(), 3u);
}

TEST(TempoMapTest, LookupsFromAHintMatchTheSearchWhereverTheTicksGo) {
    Track conductor, notes;
    for (int i = 0; i < 12; ++i) conductor.Tempo(i == 0 ? 0 : 100 + i, 300000 + 50000 * static_cast<uint32_t>(i));
    conductor.End();
    notes.On(0, 0, 60, 1).Off(10, 0, 60).End();
    const TempoMap map(Read(MidiBytes::File(1, 480, {conductor, notes})));
    ASSERT_EQ(map.SegmentCount(), 12u);
    // Growing ticks (one segment on, several on, the same), then jumps back and past the end.
    const uint64_t ticks[] = {0, 50, 100, 101, 202, 203, 700, 700, 1500, 99999, 5, 0, 640, 3, 1u << 30, 150};
    size_t hint = 0;
    for (uint64_t t : ticks) EXPECT_EQ(map.Seconds(t, hint), map.Seconds(t)) << "tick " << t;
    size_t wild = 1000;  // a hint from nowhere is searched again
    EXPECT_EQ(map.Seconds(400, wild), map.Seconds(400));
}

TEST(TempoMapTest, WithoutTempoEventsTheTempoIs120) {
    Track t;
    t.On(0, 0, 60, 1).Off(96, 0, 60).End();
    const TempoMap map(Read(MidiBytes::File(0, 96, {t})));
    EXPECT_DOUBLE_EQ(map.Seconds(96), 0.5);
    EXPECT_DOUBLE_EQ(map.OpeningBpm(), 120);
}

TEST(TempoMapTest, TempoEventsOutOfTrackOrderAndAtOneTick) {
    // Track 2's change at tick 480 comes before track 1's at 960 in time; of the two events at
    // tick 960, the later one in the file holds.
    Track conductor, other;
    conductor.Tempo(960, 2000000).Tempo(0, 1000000).End();
    other.Tempo(480, 250000).End();
    const TempoMap map(Read(MidiBytes::File(1, 480, {conductor, other})));
    EXPECT_DOUBLE_EQ(map.Seconds(480), 0.5);           // 120 bpm until tick 480
    EXPECT_DOUBLE_EQ(map.Seconds(960), 0.75);          // 240 bpm until 960
    EXPECT_DOUBLE_EQ(map.Seconds(1440), 0.75 + 1.0);   // then 60 bpm
}

TEST(TempoMapTest, SmpteTicksAreFractionsOfASecondWhateverTheTempo) {
    struct Case {
        int fps, ticksPerFrame;
        uint64_t tick;
        double seconds;
    };
    for (const Case c : {Case{25, 40, 1000, 1.0}, Case{24, 10, 120, 0.5}, Case{30, 4, 360, 3.0},
                         Case{29, 1, 30, 30 * 1001.0 / 30000.0}}) {
        Track t;
        t.Tempo(0, 250000).On(0, 0, 60, 1).Off(10, 0, 60).End();
        const TempoMap map(Read(MidiBytes::File(0, MidiBytes::Smpte(c.fps, c.ticksPerFrame), {t})));
        EXPECT_NEAR(map.Seconds(c.tick), c.seconds, 1e-12) << c.fps << " fps";
        EXPECT_EQ(map.OpeningBpm(), 0);
    }
}

TEST(TempoMapTest, SongUnitsCountFourHundredEightyAQuarter) {
    EXPECT_FLOAT_EQ(songimport::SongConverter::SongUnitsPerSecond(100), 800);  // as the bundled songs
    EXPECT_FLOAT_EQ(songimport::SongConverter::SongUnitsPerSecond(120), 960);
    EXPECT_FLOAT_EQ(songimport::SongConverter::SongUnitsPerSecond(0), 960);    // no tempo: 120 bpm
    EXPECT_FLOAT_EQ(songimport::SongConverter::SongUnitsPerSecond(1e6), 4800); // capped at 600 bpm
    EXPECT_FLOAT_EQ(songimport::SongConverter::SongUnitsPerSecond(1), 80);     // and at 10 bpm
}

}  // namespace
}  // namespace import_testing
