// The streamed song document is byte for byte the JSON library's print of the document tree:
// numbers of every size and precision, an empty song, names that need escaping or are not UTF-8.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/import/SongDocumentWriter.h"

namespace {

using songimport::ImportedSong;
using songimport::SongDocumentWriter;

// Builds the expected text from the in-memory tree. With ASCII escaping off, valid UTF-8 stays as
// raw bytes, and the replace handler turns invalid bytes into U+FFFD where the default would
// throw. dump adds no final newline, so one is appended.
std::string Tree(const ImportedSong& song, const SongDocumentWriter::Meta& meta) {
    return SongDocumentWriter::ToJson(song, meta).dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
           "\n";
}

TEST(SongDocumentStream, MatchesTheTreeByteForByte) {
    struct Case {
        const char* name;
        float tempo;
        std::vector<ImportedSong::Note> notes;
        SongDocumentWriter::Meta meta;
    };
    // 0.1 + 0.2 is not the double 0.3 and prints as 0.30000000000000004, so rounding to fewer
    // digits would show. The last name ends in 0xc3, a lead byte with no continuation, which tests
    // a sequence cut off by the end of the string.
    const std::vector<Case> cases = {
        {"empty", 800, {}, {"", "", ""}},
        {"plain", 800, {{0, 0.57, 1, 60, 88}, {0.6, 1.14, 2, 48, 68}}, {"Ode", "Beethoven", "imported from ode.mid; hands split"}},
        {"awkward numbers", 123.4567f,
         {{1e-9, 1e-7, 1, 21, 1}, {21599.999999, 3.3333333, 2, 108, 127}, {0.1 + 0.2, 1e-3, 1, 61, 0}, {7.0 / 3, 2.5e-6, 2, 22, 64}},
         {"quote \" backslash \\ tab \t newline \n bell \x07", "caf\xc3\xa9 \xe2\x99\xab", "bad \xff\xfe bytes \xc3"}},
        {"huge tempo", 4800, {{21600, 1e6, 1, 70, 100}}, {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        ImportedSong song;
        song.tempo = c.tempo;
        song.notes = c.notes;
        std::ostringstream out;
        SongDocumentWriter::Write(song, c.meta, out);
        EXPECT_EQ(out.str(), Tree(song, c.meta)) << c.name;
        EXPECT_EQ(SongDocumentWriter::Text(song, c.meta), out.str()) << c.name;
    }
}

TEST(SongDocumentStream, ManyNotesSpanSeveralBufferFills) {
    ImportedSong song;
    song.tempo = 960;
    // The remainders keep fields in range while varying their printed width: pitch runs from 21 to
    // 21 + 87 = 108, velocity from 0 to 127.
    for (int i = 0; i < 5000; ++i) song.notes.push_back({i * 0.125, 0.1 + (i % 7) * 0.01, 1 + i % 2, 21 + i % 88, i % 128});
    std::ostringstream out;
    SongDocumentWriter::Write(song, {"t", "c", "a"}, out);
    EXPECT_EQ(out.str(), Tree(song, {"t", "c", "a"}));
}

}  // namespace
