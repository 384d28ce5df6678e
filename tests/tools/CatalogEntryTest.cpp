// The catalogue entry of an imported song.
#include "tools/import/CatalogEntryBuilder.h"

#include <gtest/gtest.h>

#include "net/JsonMapper.h"

namespace import_testing {
namespace {

using songimport::CatalogEntryBuilder;
using songimport::ImportedSong;
using songimport::ImportOptions;

// `right` and `left` notes spread over `seconds`.
ImportedSong Song(int right, int left, double seconds, float tempo = 960) {
    ImportedSong song;
    song.tempo = tempo;
    // Onsets are evenly spaced from 0, the right-hand notes (hand 1) first and the left-hand ones
    // (hand 2) after them: Song(30, 10, 20) has a note every 0.5 s, right from 0 to 14.5 s and
    // left from 15 to 19.5 s. With no notes the body never runs, so nothing is divided by zero.
    for (int i = 0; i < right + left; ++i)
        song.notes.push_back({seconds * i / (right + left), 0.1, i < right ? 1 : 2, 60, 80});
    song.lengthSeconds = seconds;
    return song;
}

TEST(CatalogEntryTest, NamesFromTheFileName) {
    struct Case {
        const char* file;
        const char* id;
        const char* title;
    };
    // In an id, letters become lower case and each run of other characters becomes one underscore,
    // with none left at the ends; the two UTF-8 bytes of the accented letter thus give a single
    // underscore. The title keeps those bytes and the brackets. A name with nothing usable, such
    // as ---.mid, falls back to fixed texts.
    for (const Case c : {Case{"songs/ode_to_joy.mid", "ode_to_joy", "Ode To Joy"},
                         Case{"My Song-2.MID", "my_song_2", "My Song 2"}, Case{"__x__.mid", "x", "X"},
                         Case{"F\xc3\xbcr Elise (v2).mid", "f_r_elise_v2", "F\xc3\xbcr Elise (v2)"},
                         Case{"---.mid", "song", "Untitled"}}) {
        EXPECT_EQ(CatalogEntryBuilder::IdFromFileName(c.file), c.id) << c.file;
        EXPECT_EQ(CatalogEntryBuilder::TitleFromFileName(c.file), c.title) << c.file;
    }
}

TEST(CatalogEntryTest, EveryFieldIsFilled) {
    // Only the input path is set, so the values below come from the file name, the notes and the
    // builder's defaults.
    ImportOptions options;
    options.input = "dir/minuet_in_g.mid";
    const Joystick::PianoSong e = CatalogEntryBuilder::Build(Song(30, 10, 20), options);
    EXPECT_EQ(e.id, "minuet_in_g");
    EXPECT_EQ(e.action_link, "minuet_in_g");
    EXPECT_EQ(e.title, "Minuet In G");
    EXPECT_EQ(e.artist, "Unknown");
    EXPECT_EQ(e.category_id, "classical");
    EXPECT_FLOAT_EQ(e.stretch_factor, 1920);  // 2 x 960 units a second: bars move half a unit a second
    EXPECT_FLOAT_EQ(e.gap_length_in_sec, 0);
    EXPECT_FLOAT_EQ(e.default_tempo, 100);
    EXPECT_TRUE(e.default_rh_vis && e.default_lh_vis && e.default_rh_audio && e.default_lh_audio);
    EXPECT_FALSE(e.default_yt_vis || e.default_yt_audio);
    EXPECT_DOUBLE_EQ(e.timeTotal, 20);
    // 40 notes in 20 s: 2 a second at medium, 75 % of that at easy.
    EXPECT_FLOAT_EQ(e.norm_tile_per_second_medium, 2);
    EXPECT_FLOAT_EQ(e.norm_tile_per_second_easy, 1.5f);
    EXPECT_FLOAT_EQ(e.slider_value_set_by_joystick_easy, 0.5f);
    EXPECT_FLOAT_EQ(e.slider_value_set_by_joystick_medium, 0.5f);
    EXPECT_FLOAT_EQ(e.training_delta, 0.1f);
    EXPECT_GE(e.difficulty, 1);
    EXPECT_LE(e.difficulty, 3);
    EXPECT_GT(e.rh_difficulty, e.lh_difficulty);  // three times the notes

    // The input path from above is still set, so an explicit id and title must win over the file
    // name.
    options.id = "minuet";
    options.title = "Minuet in G";
    options.artist = "Petzold";
    options.category = "children";
    options.noteGap = 0.75f;
    const Joystick::PianoSong named = CatalogEntryBuilder::Build(Song(1, 1, 2, 800), options);
    EXPECT_EQ(named.id, "minuet");
    EXPECT_EQ(named.action_link, "minuet");
    EXPECT_EQ(named.title, "Minuet in G");
    EXPECT_EQ(named.artist, "Petzold");
    EXPECT_EQ(named.category_id, "children");
    EXPECT_FLOAT_EQ(named.gap_length_in_sec, 0.75f);
    EXPECT_FLOAT_EQ(named.stretch_factor, 1600);  // as the bundled demo at 800 units a second
}

TEST(CatalogEntryTest, DifficultyGrowsWithDensityWithinOneToThreeStars) {
    float last = 0;
    // Keep the rates ascending, since each result is compared with the one before. Equal
    // neighbours pass, because the scale is flat at its lower end: 0.0 and 0.5 both give 1.
    for (double rate : {0.0, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 8.0, 50.0}) {
        const float d = CatalogEntryBuilder::DifficultyFor(rate);
        EXPECT_GE(d, last) << rate;
        EXPECT_GE(d, 1) << rate;
        EXPECT_LE(d, 3) << rate;
        last = d;
    }
    EXPECT_FLOAT_EQ(CatalogEntryBuilder::DifficultyFor(0.5), 1);
    EXPECT_FLOAT_EQ(CatalogEntryBuilder::DifficultyFor(50), 3);
}

TEST(CatalogEntryTest, TextReadsBackThroughTheCatalogueMapper) {
    ImportOptions options;
    options.input = "a.mid";
    options.artist = "Someone";
    const Joystick::PianoSong e = CatalogEntryBuilder::Build(Song(7, 3, 4), options);
    auto parsed = net::JsonNode::Parse(CatalogEntryBuilder::Text(e));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto back = net::JsonMapper::FromJson<Joystick::PianoSong>(parsed.node);
    // Comparing both songs as JSON covers every mapped field at once.
    EXPECT_EQ(net::JsonMapper::ToJson(back), net::JsonMapper::ToJson(e));
    // Read straight from the parsed text, so a key misnamed alike in writing and reading would
    // still show. Ten notes in 4 s give the 2.5 below.
    EXPECT_EQ(parsed.node["artist"].AsString(), "Someone");
    EXPECT_FLOAT_EQ(parsed.node["norm_tile_per_second_medium"].AsFloat(), 2.5f);
}

}  // namespace
}  // namespace import_testing
