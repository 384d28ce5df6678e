// The bundled content directory the local cloud serves: one NAME.json per configuration (its
// data member), the song library, each song's notes and the covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/JoystickConfigs.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/session/PianoSong.h"
#include "app/jobs/PlayJob.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/jobs/SongSummary.h"
#include "engine/core/Runtime.h"
#include "net/JsonMapper.h"
#include "net/JsonNode.h"
#include "support/TempDir.h"

namespace content_testing {
namespace {

namespace fs = std::filesystem;

// These tests read the content directory in the source tree and check that the app can use it as
// it stands. Configurations are parsed, mapped onto the app's records and compared with the raw
// JSON, using each record's Fields() as the list of expected keys. The song library leads on to
// the other files: its entries name the note documents and the covers, which are then opened in
// turn. Note documents also go through the app's own reader, and one song is played to its end.
const fs::path kContent = fs::path(CLAVORA_SOURCE_DIR) / "assets" / "content";
// An entry with a category outside this list fails, and so does a category here without a song.
const std::array<std::string, 6> kCategories = {"classical", "reclassical", "pop",
                                                "training",  "intro",       "children"};

// Binary mode matters because covers are read through this too. A file that can't be opened gives
// an empty string, which PngSize reports as {0, 0}.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hands back the whole parse result, so that a caller can look at the error as well as the node.
net::JsonNode::ParseResult ParseConfiguration(const std::string& name) {
    return net::JsonNode::Parse(ReadText(kContent / (name + ".json")));
}

// Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value; after a
// parse error the failure is recorded and the test goes on with the node it got.
net::JsonNode ReadConfiguration(const std::string& name) {
    auto parsed = ParseConfiguration(name);
    EXPECT_TRUE(parsed.ok) << name << ": " << parsed.error;
    return parsed.node;
}

// Reads and maps the file anew on each call, so tests share no entries.
std::vector<Joystick::PianoSong> Library() {
    return net::JsonMapper::ListFromJson<Joystick::PianoSong>(
        ParseConfiguration("song_library").node["songs"]);
}

// Names a record's Fields() lists, in order.
struct FieldNames {
    std::vector<std::string> names;
    template <class F>
    void operator()(std::string_view name, F&) {
        // The value is ignored; only the names and their order are kept.
        names.emplace_back(name);
    }
};

// Fields() is a member that walks an instance, so a blank record is made just to be visited and
// its values don't matter.
template <class T>
std::vector<std::string> NamesOf() {
    T record{};
    FieldNames v;
    record.Fields(v);
    return v.names;
}

// The record's keys as written in the file, for comparing with the fields the app maps.
std::vector<std::string> SortedKeys(const net::JsonNode& object) {
    // Sorted, so the order in which a file writes its keys makes no difference to the comparison.
    std::vector<std::string> keys = object.Keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The counterpart of SortedKeys on the record's side; when the two lists are equal, a file has
// neither a missing nor an extra key.
template <class T>
std::vector<std::string> SortedNamesOf() {
    std::vector<std::string> names = NamesOf<T>();
    std::sort(names.begin(), names.end());
    return names;
}

// The note names the keyboard has: "A0" ... "C8", sharps as "C#4".
std::set<std::string> KeyNames() {
    static const char* const kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
    std::set<std::string> names;
    // The 88 piano keys as MIDI numbers. 21 gives 21 % 12 = 9 and 21 / 12 - 1 = 0, so "A0"; 60
    // gives "C4" and 108 gives "C8".
    for (int midi = 21; midi <= 108; ++midi)
        names.insert(kNames[midi % 12] + std::to_string(midi / 12 - 1));
    return names;
}

// One day of the daily rewards, as the retention configuration holds it.
struct RetentionReward {
    // The retention test compares these fields with the file's keys, so a key added to the file
    // needs a field here and a line in Fields().
    std::string reward_category, reward_trigger, shown_in_scene, square_size_medium,
        square_size_big, header_text, icon_aws;
    int32_t cost_hard_currency = 0, cost_clavora_dollar = 0;
    std::string reward_1_animation, reward_1;
    int32_t reward_1_amount = 0;

    template <class V>
    void Fields(V& v) {
        // The strings are the JSON keys: the mapper reads by them and NamesOf collects them, so
        // each must match the file's spelling exactly.
        v("reward_category", reward_category);
        v("reward_trigger", reward_trigger);
        v("shown_in_scene", shown_in_scene);
        v("square_size_medium", square_size_medium);
        v("square_size_big", square_size_big);
        v("header_text", header_text);
        v("icon_aws", icon_aws);
        v("cost_hard_currency", cost_hard_currency);
        v("cost_clavora_dollar", cost_clavora_dollar);
        v("reward_1_animation", reward_1_animation);
        v("reward_1", reward_1);
        v("reward_1_amount", reward_1_amount);
    }
};

// Width and height from a PNG file's signature and IHDR chunk; {0, 0} when it is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    const std::string bytes = ReadText(path);
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the 8-byte signature and a whole IHDR chunk: 4 for the length, 4 for the type,
    // 13 of data and 4 for the checksum. The type therefore stands at offset 12, and the length
    // test must come first to keep the later reads in range.
    if (bytes.size() < 33 || bytes.compare(0, 8, kSignature) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // PNG numbers are big-endian: bytes 00 00 01 00 give 256. Without the cast a byte from
        // 0x80 up could be sign-extended where char is signed, and would overwrite the higher
        // bits.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // The IHDR data begins at 16 with the width, followed by the height at 20.
    return {be32(16), be32(20)};
}

TEST(BundledContentTest, EveryConfigurationFileIsAJsonObject) {
    // Checked by name first, since the directory scan below would not notice that one of these is
    // missing.
    for (const char* name : {"song_library", "default_settings", "legal", "109_retention_rewards"})
        EXPECT_TRUE(fs::is_regular_file(kContent / (std::string(name) + ".json"))) << name;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kContent)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        auto parsed = net::JsonNode::Parse(ReadText(entry.path()));
        // ASSERT, because the checks after it need a parsed node; the trace names the file that
        // broke.
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_TRUE(parsed.node.IsObject());
        // A file holds the configuration's data member, never the service's envelope.
        EXPECT_FALSE(parsed.node["data"].Exists());
    }
    // The four named configurations and at least twelve songs.
    EXPECT_GE(files, 4 + 12);
}

TEST(BundledContentTest, SongLibraryEntriesCarryEveryCatalogueField) {
    const net::JsonNode songs = ReadConfiguration("song_library")["songs"];
    ASSERT_TRUE(songs.IsArray());
    // The lower bound also keeps the loops below from passing on an empty list.
    ASSERT_GE(songs.Count(), 12);
    const std::vector<std::string> fields = SortedNamesOf<Joystick::PianoSong>();
    for (int i = 0; i < songs.Count(); ++i)
        EXPECT_EQ(SortedKeys(songs[i]), fields) << "entry " << i;
    // Mapped onto the record and written back, every entry keeps its values and their JSON types
    // (a flag written as text or a number written as a string would come back changed).
    const std::vector<Joystick::PianoSong> entries = Library();
    // Must hold before the loop, which pairs record i with raw entry i.
    ASSERT_EQ(entries.size(), static_cast<size_t>(songs.Count()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Writing to text and parsing again gives a plain JSON value that can be compared with the
        // raw entry.
        const nlohmann::json written =
            nlohmann::json::parse(net::JsonMapper::ToJson(entries[i]).dump());
        EXPECT_EQ(written, songs[static_cast<int>(i)].Raw()) << entries[i].id;
    }
}

TEST(BundledContentTest, SongLibraryCoversAllCategoriesWithStartableSongs) {
    const std::vector<Joystick::PianoSong> entries = Library();
    std::set<std::string> ids;
    std::map<std::string, int> perCategory;
    const std::regex configurationName("[a-z0-9_]+");
    for (const Joystick::PianoSong& e : entries) {
        SCOPED_TRACE(e.id);
        // insert reports false in second when the id is already in the set.
        EXPECT_TRUE(ids.insert(e.id).second) << "duplicate id";
        EXPECT_NE(std::find(kCategories.begin(), kCategories.end(), e.category_id),
                  kCategories.end())
            << e.category_id;
        ++perCategory[e.category_id];
        EXPECT_FALSE(e.title.empty());
        EXPECT_FALSE(e.artist.empty());
        EXPECT_GE(e.difficulty, 1);
        EXPECT_LE(e.difficulty, 3);
        // regex_match has to cover the whole string, so a link with a slash, a dot or a capital
        // letter fails; the link is used as a file name on the next check.
        EXPECT_TRUE(std::regex_match(e.action_link, configurationName)) << e.action_link;
        EXPECT_TRUE(fs::is_regular_file(kContent / (e.action_link + ".json"))) << e.action_link;
        EXPECT_EQ(e.cover_image, e.id + ".png");
        // A missing cover or one that isn't a PNG gives {0, 0}, so this one comparison covers
        // presence, format and size.
        EXPECT_EQ(PngSize(kContent / "covers" / e.cover_image), std::make_pair(256u, 256u))
            << e.cover_image;
        EXPECT_TRUE(e.youtube_link.empty());
        // Play settings the scene divides by or steps through.
        EXPECT_GT(e.stretch_factor, 0);
        EXPECT_GT(e.gap_length_in_sec, 0);
        EXPECT_TRUE(e.default_tempo == 50 || e.default_tempo == 75 || e.default_tempo == 100 ||
                    e.default_tempo == 125)
            << e.default_tempo;
        EXPECT_TRUE(e.default_rh_vis && e.default_rh_audio);
        EXPECT_FALSE(e.default_yt_vis || e.default_yt_audio) << "no lesson videos yet";
        EXPECT_GT(e.norm_tile_per_second_easy, 0);
        EXPECT_LT(e.norm_tile_per_second_easy, e.norm_tile_per_second_medium);
        EXPECT_GT(e.slider_value_set_by_joystick_easy, 0);
        EXPECT_GT(e.training_delta, 0);
    }
    // A category that no entry used is created here with a count of 0 and fails.
    for (const std::string& c : kCategories) EXPECT_GE(perCategory[c], 1) << c;
}

TEST(BundledContentTest, EverySongsNotesReadThroughTheAppsReader) {
    const std::set<std::string> keys = KeyNames();
    testing_support::TempDir dir;
    engine::Runtime rt;
    // One controller serves all the songs, so the note count checked below would be wrong if notes
    // of the previous song stayed in the partition.
    auto& controller = rt.CreateObject("Notefall").AddComponent<NotefallController>();
    for (const Joystick::PianoSong& e : Library()) {
        SCOPED_TRACE(e.id);
        // A consumer of the configuration puts its data member back under "data".
        const net::JsonNode data = ReadConfiguration(e.action_link);
        ASSERT_TRUE(data["Items"].IsArray());
        const fs::path document = dir / (e.action_link + ".json");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the reader opens it.
        std::ofstream(document) << "{\"data\":" << data.ToJson() << "}";
        std::ostringstream err;
        // The song is known by the name of its document, so the id returned must equal
        // action_link. The reader also sets currentSongId, which the next line looks up.
        ASSERT_EQ(SongDocumentFile::LoadAsCurrentSong(document, err), e.action_link) << err.str();

        controller.FillPartition(JoystickConfigs::dicoSongs[JoystickConfigs::currentSongId]);
        const std::vector<MidiNote>& notes = controller.MidiPartition;
        ASSERT_EQ(notes.size(), static_cast<size_t>(data["Items"].Count()));
        const SongSummary summary = SongSummary::Of(notes);
        EXPECT_EQ(summary.untimed, 0);
        EXPECT_EQ(summary.undefinedHand, 0);
        EXPECT_FALSE(summary.mixedTempo);
        // A bundled song lasts between 20 and 90 seconds.
        EXPECT_GE(summary.lengthSeconds, 20);
        EXPECT_LE(summary.lengthSeconds, 90);
        EXPECT_GT(summary.rightHand, 0);
        if (e.category_id == "intro") {
            EXPECT_EQ(summary.leftHand, 0) << "first songs are for the right hand alone";
        } else {
            EXPECT_GT(summary.leftHand, 0);
        }
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_TRUE(keys.count(notes[i].Note)) << i << ": " << notes[i].Note;
            EXPECT_GT(notes[i].Length, 0) << i;
            EXPECT_GE(notes[i].Velocity, 1) << i;
            EXPECT_LE(notes[i].Velocity, 127) << i;
            if (i) {
                // Equal start times are allowed, as in a chord; only a step back in time fails.
                EXPECT_LE(notes[i - 1].StartTime, notes[i].StartTime) << i;
            }
        }
        // Bars move half a scene unit a second, whatever the song's tempo.
        EXPECT_FLOAT_EQ(e.stretch_factor, 2 * static_cast<float>(summary.tempo));
    }
}

TEST(BundledContentTest, SettingsAndLegalLinksAreHttpsAddresses) {
    // Takes a lower-case host with a dot and a letters-only ending, then an optional path. A port,
    // a query or plain http does not match.
    const std::regex https("https://[a-z0-9.-]+\\.[a-z]+(/[A-Za-z0-9/_.-]*)?");
    const net::JsonNode settings = ReadConfiguration("default_settings");
    EXPECT_TRUE(std::regex_match(settings["support_url"].AsString(), https))
        << settings["support_url"].AsString();
    const net::JsonNode legal = ReadConfiguration("legal");
    const std::vector<std::string> names = {"about_clavora",  "bug_reporting",  "discord_url",
                                            "leave_feedback", "privacy_policy", "terms_of_services",
                                            "whatsapp_url"};
    // Compares the full list in order, so an extra link fails as well as a missing one.
    EXPECT_EQ(legal.Keys(), names);
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(legal[name].AsString(), https))
            << name << ": " << legal[name].AsString();
}

TEST(BundledContentTest, RetentionRewardsGiveSevenGrowingDays) {
    const net::JsonNode days = ReadConfiguration("109_retention_rewards")["retention_rewards"];
    ASSERT_EQ(days.Count(), 7);
    for (int i = 0; i < days.Count(); ++i)
        EXPECT_EQ(SortedKeys(days[i]), SortedNamesOf<RetentionReward>()) << i;
    const auto rewards = net::JsonMapper::ListFromJson<RetentionReward>(days);
    for (size_t i = 0; i < rewards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(rewards[i].reward_1_amount, 0);
        // The first day has no day before it to compare with.
        if (i) {
            EXPECT_GT(rewards[i].reward_1_amount, rewards[i - 1].reward_1_amount);
        }
        // Days count from 1: index 0 must read "Day 1" and index 6 "Day 7".
        EXPECT_EQ(rewards[i].header_text, "Day " + std::to_string(i + 1));
        EXPECT_EQ(rewards[i].cost_clavora_dollar, 0) << "a daily reward is free";
        EXPECT_GT(PngSize(kContent / "covers" / rewards[i].icon_aws).first, 0u)
            << rewards[i].icon_aws;
    }
}

// One bundled song, both hands, plays to its end in the headless scene with each note sounded by
// a perfect learner; the other songs' notes are checked above without playing them.
TEST(BundledSongPlayTest, PerfectLearnerSoundsEveryNote) {
    const std::string link = "song_fur_elise";
    const std::vector<Joystick::PianoSong> library = Library();
    // Confirms that the library still offers this song before the much longer play run.
    ASSERT_NE(std::find_if(library.begin(), library.end(),
                           [&](const Joystick::PianoSong& e) { return e.action_link == link; }),
              library.end());
    testing_support::TempDir dir;
    const fs::path document = dir / (link + ".json");
    std::ofstream(document) << "{\"data\":" << ReadConfiguration(link).ToJson() << "}";
    PlayRequest request;
    request.song = document;
    request.autoplay = "perfect";
    request.synthesizedSounds = true;
    PlayResult result;
    std::ostringstream out, err;
    // Zero is success. The fields of result are read only after this has passed.
    ASSERT_EQ(PlayJob::Run(request, out, err, &result), 0) << err.str();
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.notes, ReadConfiguration(link)["Items"].Count());
    EXPECT_EQ(result.sounded, result.notes);
    // With sounded equal to notes as well, this means no note was missed and no extra key press
    // was made.
    EXPECT_EQ(result.presses, result.notes);
    // The limit applies to the worst note of the song, not to the average.
    EXPECT_LT(result.maxOnsetErrorMs, 20.0);
}

}  // namespace
}  // namespace content_testing
