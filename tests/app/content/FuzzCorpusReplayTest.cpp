// Every committed fuzz corpus input goes through the same checks the fuzz targets run, so a
// crash or a broken invariant found by fuzzing and saved to a corpus fails the normal suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/catalogue/CatalogueFuzz.h"
#include "fuzz/song_document/SongDocumentFuzz.h"

namespace content_testing {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;  // folder under fuzz/
    std::string (*check)(std::span<const uint8_t>);
};

const Target kTargets[] = {
    {"song_document", [](std::span<const uint8_t> b) { return fuzzing::CheckSongDocument(b); }},
    {"catalogue", [](std::span<const uint8_t> b) { return fuzzing::CheckCatalogue(b); }},
};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpusReplayTest, EveryCorpusInputPassesItsTargetsChecks) {
    for (const Target& target : kTargets) {
        const fs::path corpus = fs::path(CLAVORA_SOURCE_DIR) / "fuzz" / target.name / "corpus";
        ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(corpus)) {
            if (!entry.is_regular_file()) continue;
            ++inputs;
            const std::vector<uint8_t> bytes = ReadBytes(entry.path());
            EXPECT_EQ(target.check(bytes), "")
                << target.name << "/" << entry.path().filename().string();
        }
        EXPECT_GE(inputs, 10) << target.name;
    }
}

// Full-size real documents pass the same checks: the invariants hold for content, not only for
// the small odd inputs of the corpora.
TEST(FuzzCorpusReplayTest, ChecksAcceptTheBundledContent) {
    const fs::path content = fs::path(CLAVORA_SOURCE_DIR) / "assets" / "content";
    EXPECT_EQ(fuzzing::CheckCatalogue(ReadBytes(content / "song_library.json")), "");
    EXPECT_EQ(fuzzing::CheckSongDocument(ReadBytes(content / "song_ode_to_joy.json")), "");
    EXPECT_EQ(fuzzing::CheckSongDocument(
                  ReadBytes(fs::path(CLAVORA_SOURCE_DIR) / "assets/songs/ode_to_joy.json")),
              "");
}

}  // namespace
}  // namespace content_testing
