/*
 * Checks the mapping between JSON and plain records in both directions. A record lists its keys
 * and members once, in a Fields template, and the mapper passes a visitor through that list both
 * to read and to write. The reading tests parse text into a node and compare the filled record,
 * with the member initialisers as the values for missing keys. The writing tests look at the
 * dumped text, and the last test sends a record through text and back.
 */
#include "net/JsonMapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using net::JsonMapper;
using net::JsonNode;

// Used by Song both as a single nested record and as the element of a list, so the nested cases
// share these defaults.
struct Tempo {
    int32_t bpm = 120;
    std::string label = "Moderato";
    template <class V>
    void Fields(V& v) {
        // The order of these calls is the order of the keys in the written JSON; a member left out
        // here would be neither read nor written.
        v("bpm", bpm);
        v("label", label);
    }
    bool operator==(const Tempo&) const = default;
};

// Holds a member of each kind the tests map: text, float, double, bool, both integer widths, lists
// of these except float and the 64-bit integer, a nested record and a list of records.
struct Song {
    std::string id;
    std::string title = "Untitled";
    float difficulty = 1;
    double lengthSeconds = 0;
    bool premium = false;
    int32_t year = 0;
    int64_t plays = 0;
    std::vector<std::string> tags;
    std::vector<int32_t> bars;
    std::vector<bool> hands;
    std::vector<double> marks;
    Tempo tempo;
    std::vector<Tempo> changes;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("title", title);
        v("difficulty", difficulty);
        v("lengthSeconds", lengthSeconds);
        v("premium", premium);
        v("year", year);
        v("plays", plays);
        v("tags", tags);
        v("bars", bars);
        v("hands", hands);
        v("marks", marks);
        v("tempo", tempo);
        v("changes", changes);
    }
    // Compares floating-point members exactly, so a round trip passes only if the same value comes
    // back, not one close to it.
    bool operator==(const Song&) const = default;
};

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a parse failure
// the test is marked as failed but goes on with the node it got.
JsonNode Parse(const std::string& text) {
    auto result = JsonNode::Parse(text);
    EXPECT_TRUE(result.ok) << result.error;
    return result.node;
}

TEST(JsonMapperRead, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    const Song song = JsonMapper::FromJson<Song>(Parse(R"({"id":"s1","unknown":{"x":[1,2]},"extra":7})"));
    // A default record with only the id changed, so a single comparison shows that no other member
    // was touched.
    Song expected;
    expected.id = "s1";
    EXPECT_EQ(song, expected);
}

TEST(JsonMapperRead, ReadsEveryFieldKind) {
    const Song song = JsonMapper::FromJson<Song>(Parse(R"({
        "id":"s2","title":"Clair de lune","difficulty":4.5,"lengthSeconds":301.25,"premium":true,
        "year":1905,"plays":9007199254740993,"tags":["debussy","slow"],"bars":[1,2,3],
        "hands":[true,false],"marks":[0.5,1.5],
        "tempo":{"bpm":66},"changes":[{"bpm":60,"label":"Lento"},{"label":"Tempo I"}]})"));
    EXPECT_EQ(song.id, "s2");
    EXPECT_EQ(song.title, "Clair de lune");
    EXPECT_FLOAT_EQ(song.difficulty, 4.5f);
    EXPECT_DOUBLE_EQ(song.lengthSeconds, 301.25);
    EXPECT_TRUE(song.premium);
    EXPECT_EQ(song.year, 1905);
    // The number is 2^53 + 1; going through a double would give 9007199254740992.
    EXPECT_EQ(song.plays, 9007199254740993);  // beyond double precision: read as an integer
    EXPECT_EQ(song.tags, (std::vector<std::string>{"debussy", "slow"}));
    EXPECT_EQ(song.bars, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(song.hands, (std::vector<bool>{true, false}));
    EXPECT_EQ(song.marks, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(song.tempo, (Tempo{66, "Moderato"}));  // nested missing key keeps its default
    EXPECT_EQ(song.changes, (std::vector<Tempo>{{60, "Lento"}, {120, "Tempo I"}}));
}

TEST(JsonMapperRead, WrongTypesConvertWithNodeRules) {
    const Song song = JsonMapper::FromJson<Song>(Parse(R"({
        "id":17,"title":null,"difficulty":"2.5","premium":"TRUE","year":"1999","plays":1e30,
        "tags":"not a list","bars":[1,"2",true,"x"],"tempo":5,"changes":{"bpm":1}})"));
    EXPECT_EQ(song.id, "17");
    EXPECT_EQ(song.title, "");  // present but null reads as empty text
    EXPECT_FLOAT_EQ(song.difficulty, 2.5f);
    EXPECT_TRUE(song.premium);
    EXPECT_EQ(song.year, 1999);
    // 1e30 is far outside 64 bits and is held at the largest value instead of wrapping.
    EXPECT_EQ(song.plays, INT64_MAX);
    EXPECT_TRUE(song.tags.empty());
    // Elements convert one by one and none is dropped: "2" is parsed, true becomes 1 and "x"
    // becomes 0, so positions in the list are kept.
    EXPECT_EQ(song.bars, (std::vector<int32_t>{1, 2, 1, 0}));
    // A number where a record is expected leaves the nested defaults in place; a value that is not
    // a list gives an empty list.
    EXPECT_EQ(song.tempo, Tempo{});
    EXPECT_TRUE(song.changes.empty());
}

TEST(JsonMapperRead, FillsAnExistingRecordAndReplacesLists) {
    Song song;
    song.title = "Kept";
    song.tags = {"old", "older"};
    // Fills the record in place: an absent key keeps the value the member has now, "Kept", not the
    // initialiser "Untitled". A list that is present replaces the old elements rather than adding
    // to them.
    JsonMapper::FromJson(Parse(R"({"tags":["new"],"year":2001})"), song);
    EXPECT_EQ(song.title, "Kept");
    EXPECT_EQ(song.tags, (std::vector<std::string>{"new"}));
    EXPECT_EQ(song.year, 2001);
}

TEST(JsonMapperRead, ListFromJson) {
    const auto tempos = JsonMapper::ListFromJson<Tempo>(Parse(R"([{"bpm":80},{"label":"Presto"},3,null])"));
    // The elements 3 and null are not objects, yet each yields a default record, so the result is
    // as long as the input.
    EXPECT_EQ(tempos, (std::vector<Tempo>{{80, "Moderato"}, {120, "Presto"}, {}, {}}));
    EXPECT_TRUE(JsonMapper::ListFromJson<Tempo>(Parse(R"({"bpm":80})")).empty());
    EXPECT_TRUE(JsonMapper::ListFromJson<Tempo>(JsonNode()).empty());
}

TEST(JsonMapperWrite, FieldsInDeclarationOrder) {
    const Tempo tempo{72, "Adagio"};
    EXPECT_EQ(JsonMapper::ToJson(tempo).dump(), R"({"bpm":72,"label":"Adagio"})");

    const Song song;
    std::vector<std::string> keys;
    // An ordered_json keeps the order of insertion; nlohmann's plain json type would sort the keys
    // and hide the order tested here.
    const nlohmann::ordered_json written = JsonMapper::ToJson(song);
    for (const auto& [key, value] : written.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "difficulty", "lengthSeconds", "premium", "year",
                                              "plays", "tags", "bars", "hands", "marks", "tempo", "changes"}));
}

TEST(JsonMapperWrite, FloatsWrittenInShortestForm) {
    Song song;
    song.difficulty = 0.1f;
    song.lengthSeconds = 0.1;
    const std::string text = JsonMapper::ToJson(song).dump();
    // The comma in the pattern marks the end of the number. Widened to double, 0.1f is about
    // 0.10000000149, which would not match.
    EXPECT_NE(text.find(R"("difficulty":0.1,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("lengthSeconds":0.1,)"), std::string::npos) << text;
}

TEST(JsonMapperWrite, RoundTripThroughText) {
    Song song;
    song.id = "s3";
    song.title = "Für Elise";
    song.difficulty = 3.7f;
    song.lengthSeconds = 175.5;
    song.premium = true;
    song.year = 1810;
    // Below -2^53, so the negative side also has to stay an integer on its way through text.
    song.plays = -9007199254740993;
    song.tags = {"beethoven", ""};
    song.bars = {4, -8};
    song.hands = {false, true, true};
    song.marks = {0.25};
    song.tempo = {132, "Poco moto"};
    song.changes = {{100, "Rit."}, {132, "A tempo"}};

    const Song copy = JsonMapper::FromJson<Song>(Parse(JsonMapper::ToJson(song).dump()));
    EXPECT_EQ(copy, song);

    const std::vector<Tempo> tempos = {{1, "a"}, {2, "b"}};
    EXPECT_EQ(JsonMapper::ListFromJson<Tempo>(Parse(JsonMapper::ListToJson(tempos).dump())), tempos);
}

}  // namespace
