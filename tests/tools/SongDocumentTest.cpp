// Conversion to a song document and reading it back through the app's own document reader.
#include "tools/import/SongDocumentWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/content/JoystickConfigs.h"
#include "app/core/notes/NotefallController.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/jobs/SongSummary.h"
#include "engine/core/Runtime.h"
#include "support/TempDir.h"
#include "tools/MidiBytes.h"
#include "tools/import/MidiReader.h"
#include "tools/import/SongConverter.h"
#include "tools/import/TrackFilter.h"

namespace import_testing {
namespace {

using songimport::HandMode;
using songimport::ImportedSong;
using songimport::SongConverter;
using songimport::SongDocumentWriter;
using Track = MidiBytes::Track;

// Runs the whole import path with an empty track filter. The check is an EXPECT because ASSERT
// needs a function returning void; the error text is evaluated only when reading failed.
ImportedSong Convert(const Bytes& bytes, HandMode mode = HandMode::Auto) {
    auto r = songimport::MidiReader::Read(bytes);
    EXPECT_TRUE(r.ok()) << r.error->Text();
    return SongConverter::Convert(r.file, songimport::TrackFilter::Resolve("", r.file).keep, mode);
}

// Matches a part of the warning, so a test can pin the count and the reason without the full
// sentence.
bool HasWarning(const ImportedSong& song, const std::string& text) {
    for (const auto& w : song.warnings)
        if (w.find(text) != std::string::npos) return true;
    return false;
}

TEST(SongDocumentTest, PitchNames) {
    struct Case {
        int midi;
        const char* name;
    };
    // The octave is midi / 12 - 1: 69 / 12 is 5, giving A4, and the number changes at C, so 23 is
    // B0 but 24 is C1. 20 and 109 lie one key beyond either end of the piano and have no name.
    for (const Case c : {Case{21, "A0"}, Case{22, "A#0"}, Case{23, "B0"}, Case{24, "C1"}, Case{60, "C4"},
                         Case{61, "C#4"}, Case{69, "A4"}, Case{107, "B7"}, Case{108, "C8"}, Case{20, ""},
                         Case{109, ""}})
        EXPECT_EQ(SongDocumentWriter::PitchName(c.midi), c.name) << c.midi;
}

TEST(SongDocumentTest, TimesAcrossATempoChangeInSongUnitsAndSeconds) {
    // 100 bpm (800 song units a second), 50 bpm from tick 960; the note from tick 480 to 1440
    // spans the change: 0.6 s at the old tempo, 1.2 s at the new.
    Track t;
    // Times here are deltas from the previous event: on at 480, tempo at 960, off at 1440, then
    // the second note from 1440 to 1920.
    t.Tempo(0, 600000).On(480, 0, 60, 70).Tempo(480, 1200000).Off(480, 0, 60).On(0, 0, 62, 71).Off(480, 0, 62).End();
    const ImportedSong song = Convert(MidiBytes::File(0, 480, {t}));
    ASSERT_EQ(song.notes.size(), 2u);
    // 100 quarters a minute x 480 units / 60 = 800 units a second.
    EXPECT_FLOAT_EQ(song.tempo, 800);
    EXPECT_NEAR(song.notes[0].start, 0.6, 1e-12);
    EXPECT_NEAR(song.notes[0].length, 0.6 + 1.2, 1e-12);
    // 480 ticks before the first note (0.6 s) plus its 1.8 s.
    EXPECT_NEAR(song.notes[1].start, 2.4, 1e-12);
    EXPECT_NEAR(song.notes[1].length, 1.2, 1e-12);
    EXPECT_NEAR(song.lengthSeconds, 3.6, 1e-12);

    const auto doc = SongDocumentWriter::ToJson(song, {});
    const auto& items = doc["data"]["Items"];
    // StartTime is seconds times the opening tempo, whatever the tempo at that point: 0.6 x 800 =
    // 480. The second note begins at tick 1440 but is written as 2.4 x 800 = 1920. Length stays in
    // seconds.
    EXPECT_DOUBLE_EQ(items[0]["StartTime"].get<double>(), 480);  // a quarter at the opening tempo
    EXPECT_DOUBLE_EQ(items[1]["StartTime"].get<double>(), 1920);
    EXPECT_DOUBLE_EQ(items[1]["Length"].get<double>(), 1.2);
    EXPECT_DOUBLE_EQ(items[1]["Tempo"].get<double>(), 800);
}

TEST(SongDocumentTest, KeysOutsideTheKeyboardDrumsAndSilentNotesAreLeftOutWithACount) {
    Track t;
    // 21 and 108 are the outermost keys kept; 20, 109 and 127 make up the three counted as
    // outside. The note on channel 9 has a valid pitch, so only its channel can exclude it.
    t.On(0, 0, 20, 10).Off(5, 0, 20).On(0, 0, 21, 11).Off(5, 0, 21).On(0, 0, 108, 12).Off(5, 0, 108);
    t.On(0, 0, 109, 13).Off(5, 0, 109).On(0, 0, 127, 14).Off(5, 0, 127).On(0, 9, 60, 15).Off(5, 9, 60);
    t.On(0, 0, 70, 16).Off(0, 0, 70).On(0, 0, 71, 17).End();  // no length: ended at once, or with the track
    const ImportedSong song = Convert(MidiBytes::File(0, 96, {t}));
    ASSERT_EQ(song.notes.size(), 2u);
    EXPECT_EQ(song.notes[0].pitch, 21);
    EXPECT_EQ(song.notes[1].pitch, 108);
    EXPECT_TRUE(HasWarning(song, "left out 3 notes outside the keyboard"));
    // The trailing space makes the singular part of the check: "drum notes" would not match.
    EXPECT_TRUE(HasWarning(song, "left out 1 drum note "));
    EXPECT_TRUE(HasWarning(song, "left out 2 notes of no length"));
}

TEST(SongDocumentTest, NotesStartingOrEndingAfterSixHoursAreLeftOut) {
    // One tick a quarter at the slowest tempo (16.7 s a quarter): 2000 ticks are 9.3 hours.
    Track t;
    // The notes start at ticks 0, 1001 and 2002. At about 16.78 s a tick the second starts after
    // some 4.7 hours and stays, while the third starts after 9.3 hours and goes.
    t.Tempo(0, 0xffffff).On(0, 0, 60, 1).Off(1, 0, 60).On(1000, 0, 61, 1).Off(1, 0, 61).On(1000, 0, 62, 1).End(1);
    const ImportedSong song = Convert(MidiBytes::File(0, 1, {t}));
    ASSERT_EQ(song.notes.size(), 2u);
    EXPECT_EQ(song.notes[1].pitch, 61);
    EXPECT_TRUE(HasWarning(song, "left out 1 note starting or ending after 6 hours"));

    // A note that starts in time but is held for 9.3 hours is left out by the same bound.
    Track held;
    // Pitch 64 starts at tick 1, about 17 s in, and ends at tick 2001, so only its end crosses the
    // bound.
    held.Tempo(0, 0xffffff).On(0, 0, 65, 1).Off(1, 0, 65).On(0, 0, 64, 1).Off(2000, 0, 64).End(1);
    const ImportedSong heldSong = Convert(MidiBytes::File(0, 1, {held}));
    ASSERT_EQ(heldSong.notes.size(), 1u);
    EXPECT_EQ(heldSong.notes[0].pitch, 65);
    EXPECT_TRUE(HasWarning(heldSong, "left out 1 note starting or ending after 6 hours"));
}

TEST(SongDocumentTest, NotesAreSortedByStartThenRightHandFirst) {
    Track right, left;
    // Both tracks have a note starting at tick 96 and another at 192, so the hand has to break the
    // tie. The right track is listed first, yet the left hand's 48 at tick 0 must come out ahead
    // of it.
    right.Name("RH").On(96, 0, 72, 90).Off(96, 0, 72).On(0, 0, 74, 91).Off(96, 0, 74).End();
    left.Name("LH").On(0, 1, 48, 50).Off(96, 1, 48).On(0, 1, 43, 51).Off(96, 1, 43).On(0, 1, 40, 52).Off(96, 1, 40).End();
    const ImportedSong song = Convert(MidiBytes::File(1, 96, {right, left}));
    struct Expect {
        int pitch, channel, velocity;
    };
    // Channel here is the hand, 1 for right and 2 for left. Pitch does not decide between hands:
    // at tick 96 the right hand's 72 precedes the left hand's 43.
    const Expect expected[] = {{48, 2, 50}, {72, 1, 90}, {43, 2, 51}, {74, 1, 91}, {40, 2, 52}};
    ASSERT_EQ(song.notes.size(), std::size(expected));
    for (size_t i = 0; i < song.notes.size(); ++i) {
        EXPECT_EQ(song.notes[i].pitch, expected[i].pitch) << i;
        EXPECT_EQ(song.notes[i].channel, expected[i].channel) << i;
        EXPECT_EQ(song.notes[i].velocity, expected[i].velocity) << i;
        // The first note has no predecessor, and i - 1 would wrap round at zero.
        if (i) {
            EXPECT_LE(song.notes[i - 1].start, song.notes[i].start);
        }
    }
}

TEST(SongDocumentTest, TheAppReadsBackTheSameNotes) {
    Track conductor, right, left;
    conductor.Tempo(0, 500000).Tempo(1920, 750000).End();
    right.Name("Piano RH");
    // The empty text event carries the 120 ticks of rest after each 360-tick note, so the notes
    // start 480 ticks apart and the fifth falls on the tempo change at 1920.
    for (int i = 0; i < 8; ++i) right.On(0, 0, 60 + i, 60 + i).Off(360, 0, 60 + i).Raw(120, {0xff, 0x01, 0x00});
    left.Name("Piano LH").On(0, 1, 36, 40).Off(1920, 1, 36).On(0, 1, 43, 41).Off(1920, 1, 43).End();
    const ImportedSong song = Convert(MidiBytes::File(1, 480, {conductor, right.End(), left}));
    ASSERT_EQ(song.notes.size(), 10u);

    testing_support::TempDir dir;
    const auto path = dir / "round_trip.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the reader opens it.
    std::ofstream(path) << SongDocumentWriter::Text(song, {"Round Trip", "Nobody", "test"});
    std::ostringstream err;
    const std::string id = SongDocumentFile::LoadAsCurrentSong(path, err);
    // The id is the file name without its extension; on failure the reader's own message is shown.
    ASSERT_EQ(id, "round_trip") << err.str();

    engine::Runtime rt;
    auto& controller = rt.CreateObject("Notefall").AddComponent<NotefallController>();
    // Loading above has to come first: it is what puts the song under this id in the shared
    // dicoSongs table.
    controller.FillPartition(JoystickConfigs::dicoSongs[id]);
    const std::vector<MidiNote>& partition = controller.MidiPartition;
    ASSERT_EQ(partition.size(), song.notes.size());
    for (size_t i = 0; i < partition.size(); ++i) {
        const ImportedSong::Note& n = song.notes[i];
        const MidiNote& m = partition[i];
        SCOPED_TRACE(i);
        // From here each field is compared by index, so the reader must also keep the writer's
        // order, including notes that start together.
        EXPECT_EQ(m.Note, SongDocumentWriter::PitchName(n.pitch));
        EXPECT_EQ(m.Channel, n.channel);
        EXPECT_EQ(m.Hand, n.channel == 2 ? MidiNote::HandType::LH : MidiNote::HandType::RH);
        EXPECT_EQ(m.Velocity, n.velocity);
        // 120 bpm x 8 units = 960. It stays the same for the notes after the change to 750000
        // microseconds a quarter, because the change is already worked into their times.
        EXPECT_EQ(m.Tempo, 960);
        // Start and end are in song units and are divided by the tempo to give seconds, while
        // Length is in seconds already.
        EXPECT_NEAR(m.StartTime / m.Tempo, n.start, 1e-6);
        EXPECT_NEAR(m.Length, n.length, 1e-6);
        EXPECT_NEAR(m.EndTime / m.Tempo, n.start + n.length, 1e-5);
    }
    const SongSummary summary = SongSummary::Of(partition);
    EXPECT_EQ(summary.rightHand, 8);
    EXPECT_EQ(summary.leftHand, 2);
    // One tempo on every note, although the MIDI file had two.
    EXPECT_FALSE(summary.mixedTempo);
    // The song ends at tick 3840 with the last left-hand note: 2 s at the first tempo plus 4
    // quarters of 0.75 s, 5 s in all.
    EXPECT_NEAR(summary.lengthSeconds, song.lengthSeconds, 1e-5);
}

TEST(SongDocumentTest, DocumentHasTheShapeOfTheBundledSong) {
    Track t;
    t.On(0, 0, 64, 88).Off(96, 0, 64).End();
    const ImportedSong song = Convert(MidiBytes::File(0, 96, {t}));
    const auto doc = SongDocumentWriter::ToJson(song, {"T", "C", "A"});
    std::ifstream in(std::string(CLAVORA_SOURCE_DIR) + "/assets/songs/ode_to_joy.json");
    const auto bundled = nlohmann::ordered_json::parse(in);
    // ordered_json iterates in document order and the names go into vectors, so a key in another
    // place fails the test just as a missing or extra one does.
    std::vector<std::string> keys, bundledKeys, itemKeys, bundledItemKeys, metaKeys, bundledMetaKeys;
    for (const auto& [k, v] : doc.items()) keys.push_back(k);
    for (const auto& [k, v] : bundled.items()) bundledKeys.push_back(k);
    // The first item stands for the rest, so both documents need at least one note.
    for (const auto& [k, v] : doc["data"]["Items"][0].items()) itemKeys.push_back(k);
    for (const auto& [k, v] : bundled["data"]["Items"][0].items()) bundledItemKeys.push_back(k);
    for (const auto& [k, v] : doc["meta"].items()) metaKeys.push_back(k);
    for (const auto& [k, v] : bundled["meta"].items()) bundledMetaKeys.push_back(k);
    EXPECT_EQ(keys, bundledKeys);
    EXPECT_EQ(itemKeys, bundledItemKeys);
    EXPECT_EQ(metaKeys, bundledMetaKeys);
    // 64 / 12 - 1 is octave 4, and 64 is four semitones above C4.
    EXPECT_EQ(doc["data"]["Items"][0]["Note"], "E4");
    EXPECT_EQ(doc["data"]["Items"][0]["Velocity"], 88);
}

}  // namespace
}  // namespace import_testing
