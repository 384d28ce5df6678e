// Which notes a song keeps and which hand plays each, for every hand mode and track choice.
#include "tools/import/HandAssigner.h"

#include <gtest/gtest.h>

#include <map>

#include "tools/MidiBytes.h"
#include "tools/import/MidiReader.h"
#include "tools/import/TrackFilter.h"

namespace import_testing {
namespace {

using songimport::HandAssigner;
using songimport::HandMode;
using songimport::MidiFile;
using songimport::TrackFilter;
using Track = MidiBytes::Track;

// Neither hand may be 0, which the name table below uses for no hand.
constexpr int R = HandAssigner::kRight;
constexpr int L = HandAssigner::kLeft;

TEST(HandAssignerTest, HandFromTrackName) {
    struct Case {
        const char* name;
        int hand;  // 0: none
    };
    // A hand counts only as a word of its own, in any case: set off by a space, an underscore, a
    // digit or a change of capitals, as in PianoRH or LHPiano. Letters inside a longer word
    // (Bright, Leftover) don't count, and a name with both hands gives none.
    const Case cases[] = {
        {"Right", R},        {"RH", R},          {"rh", R},          {"Piano RH", R},    {"Piano - Right Hand", R},
        {"RightHand", R},    {"PianoRH", R},     {"RH2", R},         {"right_piano", R}, {"Left", L},
        {"LH", L},           {"Piano LH", L},    {"LeftHand", L},    {"LHPiano", L},     {"lh_piano", L},
        {"Leftover", 0},     {"Rhythm", 0},      {"Bright", 0},      {"Alright", 0},     {"Cleft", 0},
        {"Left/Right", 0},   {"RH+LH", 0},       {"Piano", 0},       {"", 0},            {"R.H.", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandAssigner::HandFromName(c.name).value_or(0), c.hand) << '"' << c.name << '"';
}

// One note of each pitch, on `channel`, one after another; `Notes` ends the track.
Track& AddNotes(Track& t, int channel, std::initializer_list<int> pitches) {
    // The first argument is the wait in ticks since the previous event, so each note lasts 10
    // ticks and the next starts where it ends. The track is left open for callers to append more
    // events.
    for (int p : pitches) t.On(0, channel, p, 80).Off(10, channel, p);
    return t;
}

Track Notes(const std::string& name, int channel, std::initializer_list<int> pitches) {
    Track t;
    // An empty name writes no name event, rather than one with empty text.
    if (!name.empty()) t.Name(name);
    return AddNotes(t, channel, pitches).End();
}

MidiFile Read(const std::vector<Track>& tracks) {
    // A format 0 MIDI file holds exactly one track, so several tracks need format 1.
    auto r = songimport::MidiReader::Read(MidiBytes::File(tracks.size() == 1 ? 0 : 1, 96, tracks));
    // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. The message is evaluated only on failure, so the error is not dereferenced after a
    // good read.
    EXPECT_TRUE(r.ok()) << r.error->Text();
    return r.file;
}

// Hand per pitch (each pitch occurs once in these files).
std::map<int, int> HandsByPitch(const HandAssigner::Assignment& a) {
    // Dropped notes have no entry, so comparing this map checks which notes were kept as well as
    // their hands. A repeated pitch would overwrite the earlier one.
    std::map<int, int> out;
    for (const auto& n : a.notes) out[n.note->pitch] = n.hand;
    return out;
}

struct ModeCase {
    const char* name;
    std::vector<Track> tracks;
    HandMode mode;
    std::string keep;  // --tracks
    // The expected hand of each kept pitch; a pitch missing here must have been dropped.
    std::map<int, int> hands;
    const char* rule;
};

TEST(HandAssignerTest, ModesAndTrackChoice) {
    // It has no notes, so it must not count as a track when hands are given out by track: in
    // twoTracks, Melody is still the first and gets the right hand.
    Track conductor = Track().Tempo(0, 500000).End();
    const std::vector<Track> accompanied = {
        conductor,
        Notes("Strings", 2, {40, 90}),
        Notes("Drums", 9, {36, 38}),
        Notes("Piano RH", 0, {72, 55}),  // a low note of the right hand stays right
        Notes("Piano LH", 1, {36 + 12, 65}),
    };
    // Each track has a note on both sides of middle C (60), so assigning by track and splitting by
    // pitch give different results.
    const std::vector<Track> twoTracks = {conductor, Notes("Melody", 0, {70, 50}), Notes("Bass", 1, {45, 62})};
    const std::vector<Track> threeTracks = {Notes("A", 0, {70}), Notes("B", 1, {50}), Notes("C", 2, {61, 59})};
    Track channels;
    // 0x91 and 0x97 are note-ons on channels 1 and 7, counted from 0. The two-byte events omit the
    // status byte and reuse the last one (running status); their velocity 0 turns the note-on into
    // a note-off. Velocity 1 is the softest that still starts a note.
    AddNotes(channels, 4, {80, 40}).Raw(0, {0x91, 70, 1}).Raw(5, {70, 0}).Raw(0, {0x97, 30, 1}).Raw(5, {30, 0});
    const std::vector<Track> oneTrack = {channels.End()};

    // Auto uses tracks named for a hand if they have notes, and then drops the others, even a
    // chosen one like Strings. Otherwise two tracks with notes are taken by track, and any other
    // number here is split at pitch 60, which itself goes right. By track, the first kept track in
    // file order is right and the rest left, so "2,0" still makes track 0 right. By channel, the
    // lowest number is right: channel 1 wins in oneTrack although channel 4 sounds first.
    const std::vector<ModeCase> cases = {
        {"named hand tracks only", accompanied, HandMode::Auto, "", {{72, R}, {55, R}, {48, L}, {65, L}},
         "tracks named for a hand"},
        {"empty hand track ignored", {Track().Name("RH").End(), Notes("Melody", 0, {70}), Notes("Bass", 1, {65})},
         HandMode::Auto, "", {{70, R}, {65, L}}, "by track"},
        {"two tracks by track", twoTracks, HandMode::Auto, "", {{70, R}, {50, R}, {45, L}, {62, L}}, "by track"},
        {"three tracks split", threeTracks, HandMode::Auto, "", {{70, R}, {50, L}, {61, R}, {59, L}}, "split"},
        {"one track split", oneTrack, HandMode::Auto, "", {{80, R}, {40, L}, {70, R}, {30, L}}, "split"},
        {"two chosen of three by track", threeTracks, HandMode::Auto, "2,0", {{70, R}, {61, L}, {59, L}}, "by track"},
        {"chosen by name", accompanied, HandMode::Auto, "strings,Piano LH", {{48, L}, {65, L}},
         "tracks named for a hand"},
        {"tracks mode", threeTracks, HandMode::Tracks, "", {{70, R}, {50, L}, {61, L}, {59, L}}, "by track"},
        {"tracks mode ignores names", accompanied, HandMode::Tracks, "",
         {{40, R}, {90, R}, {72, L}, {55, L}, {48, L}, {65, L}}, "by track"},
        {"channels mode", oneTrack, HandMode::Channels, "", {{70, R}, {80, L}, {40, L}, {30, L}}, "by channel"},
        {"channels across tracks", threeTracks, HandMode::Channels, "", {{70, R}, {50, L}, {61, L}, {59, L}},
         "by channel"},
        {"split mode", twoTracks, HandMode::Split, "", {{70, R}, {50, L}, {45, L}, {62, R}}, "split"},
        {"split at middle C", {Notes("", 0, {59, 60, 61})}, HandMode::Split, "", {{59, L}, {60, R}, {61, R}},
         "split"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MidiFile file = Read(c.tracks);
        const TrackFilter::Result keep = TrackFilter::Resolve(c.keep, file);
        ASSERT_TRUE(keep.ok()) << keep.error;
        const HandAssigner::Assignment a = HandAssigner::Assign(file, keep.keep, c.mode);
        EXPECT_EQ(HandsByPitch(a), c.hands);
        // The table holds only part of the rule's text, so the wording around it may change.
        EXPECT_NE(a.rule.find(c.rule), std::string::npos) << a.rule;
    }
}

TEST(HandAssignerTest, DrumsAreNeverNotesAndLeftOutTracksAreReported) {
    Track right;
    // AddNotes returns the same track it was given, so the drum hit is appended to right itself.
    AddNotes(right.Name("Piano RH"), 0, {72}).On(0, 9, 42, 100).Off(5, 9, 42);  // a drum hit in the hand track
    const MidiFile file = Read({Notes("Strings", 2, {40}), right.End(), Notes("Drums", 9, {36, 38})});
    const auto keepAll = TrackFilter::Resolve("", file).keep;
    for (HandMode mode : {HandMode::Auto, HandMode::Tracks, HandMode::Channels, HandMode::Split}) {
        const HandAssigner::Assignment a = HandAssigner::Assign(file, keepAll, mode);
        for (const auto& n : a.notes) EXPECT_NE(n.note->channel, 9) << songimport::ImportOptions::HandModeName(mode);
        // The file has three drum hits, one in Piano RH and two in Drums; only a minimum is asked
        // for, whichever tracks a mode uses.
        EXPECT_GE(a.drumNotes, 1u);
    }
    const HandAssigner::Assignment a = HandAssigner::Assign(file, keepAll, HandMode::Auto);
    // Piano RH is the only track named for a hand, so pitch 40 of Strings is left out. That brings
    // the single warning; the Drums track adds none.
    EXPECT_EQ(HandsByPitch(a), (std::map<int, int>{{72, R}}));
    ASSERT_EQ(a.warnings.size(), 1u);
    EXPECT_NE(a.warnings[0].find("'Strings'"), std::string::npos) << a.warnings[0];
}

TEST(HandAssignerTest, TrackListErrors) {
    const MidiFile file = Read({Notes("Piano RH", 0, {72}), Notes("Piano LH", 1, {48})});
    struct Case {
        const char* list;
        const char* error;
    };
    // Track numbers start at 0, so 2 is already past the end of two tracks. The 20-digit number
    // exceeds 64 bits and must be refused, not wrapped to a valid index. A name has to match in
    // full: Piano does not select Piano RH. An empty entry is an error, though a wholly empty list
    // keeps every track.
    for (const Case c : {Case{"2", "no track 2 (the file has 2 tracks"}, Case{"99999999999999999999", "no track"},
                         Case{"Piano", "no track named 'Piano'"}, Case{"0,,1", "empty entry"},
                         Case{"0,", "empty entry"}}) {
        const TrackFilter::Result r = TrackFilter::Resolve(c.list, file);
        ASSERT_FALSE(r.ok()) << c.list;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    // Numbers and names can be mixed, spaces around entries are ignored and case doesn't matter.
    // The result has one flag per track in file order, not list order.
    const TrackFilter::Result both = TrackFilter::Resolve(" 1 , piano rh ", file);
    ASSERT_TRUE(both.ok()) << both.error;
    EXPECT_EQ(both.keep, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace import_testing
