// The device id: format, stability across runs, replacement of bad files, concurrent first use.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "sdk/device/DeviceIdentity.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using sdk::DeviceIdentity;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Exercises the device id from generation to storage, each storage test using its own temporary
// data directory. The helpers read and write the id file as raw bytes, so line endings and
// embedded NULs reach the checks unchanged. Get is run against a missing file, a good one, a bad
// one and a path that cannot be written, and the log capture tells the quiet cases from those that
// must warn. Most of these tests also check that nothing but the id file is left in the directory.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters where the same file is written again with shorter content, since old bytes
// would otherwise stay at the end.
void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Only the id file itself may remain in the directory: no temporary files.
void ExpectOnlyIdFile(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "device-id") << "left behind: " << entry.path();
}

TEST(DeviceIdentityTest, GeneratedIdsAreDistinctVersion4Uuids) {
    std::set<std::string> seen;
    std::set<char> variants;
    for (int i = 0; i < 2000; ++i) {
        std::string id = DeviceIdentity::Generate();
        ASSERT_TRUE(DeviceIdentity::IsValid(id)) << id;
        // Index 19 is the first character of the fourth group: 8 + 4 + 4 characters and three
        // dashes come before it. Its top two bits are fixed, which leaves the four digits 8, 9, a
        // and b. With 2000 ids, missing one of them by chance is practically impossible.
        variants.insert(id[19]);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_EQ(variants, (std::set<char>{'8', '9', 'a', 'b'}));  // the random variant bits vary
}

TEST(DeviceIdentityTest, ValidationAcceptsOnlyCanonicalLowercaseV4) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The rejected rows mostly differ from the first one in a single respect, so a failure points
    // to the rule that broke.
    const Case cases[] = {
        {"3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c", true},
        {"00000000-0000-4000-8000-000000000000", true},
        {"3F2B8C1E-9A4D-4E7F-B2C6-0D1E2F3A4B5C", false},   // uppercase
        {"3f2b8c1e-9a4d-1e7f-b2c6-0d1e2f3a4b5c", false},   // version 1
        {"3f2b8c1e-9a4d-4e7f-c2c6-0d1e2f3a4b5c", false},   // variant bits
        {"3f2b8c1e9a4d4e7fb2c60d1e2f3a4b5c", false},       // no dashes
        {"3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5", false},    // short
        {"3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5cd", false},  // long
        {"3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5g", false},   // not hex
        {"3f2b8c1e+9a4d-4e7f-b2c6-0d1e2f3a4b5c", false},   // wrong separator
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceIdentity::IsValid(c.text), c.valid) << c.text;
}

TEST(DeviceIdentityTest, FirstUseStoresAnIdThatStaysTheSame) {
    TempDir dir;
    fs::path dataDir = dir / "nested" / "data";  // created on first use
    LogCapture log;
    std::string id = DeviceIdentity::Get(dataDir);
    EXPECT_TRUE(DeviceIdentity::IsValid(id)) << id;
    // The file holds the id plus one line feed, while Get returns the id without it.
    EXPECT_EQ(ReadFile(dataDir / "device-id"), id + "\n");
    EXPECT_EQ(DeviceIdentity::Get(dataDir), id);
    EXPECT_EQ(DeviceIdentity::Get(dataDir), id);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    ExpectOnlyIdFile(dataDir);

    TempDir other;
    // A second directory gets its own id, so an id remembered for the first directory must not be
    // returned here.
    EXPECT_NE(DeviceIdentity::Get(other.Path()), id);
}

TEST(DeviceIdentityTest, ExistingValidFileIsKept) {
    TempDir dir;
    const std::string stored = "3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c";
    // A bare id and one followed by LF or CRLF are all valid, and reading them must not normalise
    // the file.
    for (const std::string& content : {stored, stored + "\n", stored + "\r\n"}) {
        WriteFile(dir / "device-id", content);
        EXPECT_EQ(DeviceIdentity::Get(dir.Path()), stored);
        EXPECT_EQ(ReadFile(dir / "device-id"), content);  // not rewritten
    }
}

TEST(DeviceIdentityTest, InvalidFileIsReplacedWithAFreshIdAndAWarning) {
    // The explicit length 37 keeps the NUL after the 36-character id; without it the string would
    // end there and be valid. The last entry is 1,048,576 characters long, a file far larger than
    // an id.
    const std::string invalid[] = {
        "",
        "not an id\n",
        "3F2B8C1E-9A4D-4E7F-B2C6-0D1E2F3A4B5C\n",
        "3f2b8c1e-9a4d-1e7f-b2c6-0d1e2f3a4b5c\n",
        "3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c trailing",
        std::string("3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c\0", 37),
        std::string(1 << 20, 'a'),
    };
    for (const auto& content : invalid) {
        // Shortens the trace so the megabyte entry does not flood a failure message.
        SCOPED_TRACE(content.substr(0, 40));
        TempDir dir;
        WriteFile(dir / "device-id", content);
        LogCapture log;
        std::string id = DeviceIdentity::Get(dir.Path());
        EXPECT_TRUE(DeviceIdentity::IsValid(id)) << id;
        EXPECT_EQ(ReadFile(dir / "device-id"), id + "\n");
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(DeviceIdentity::Get(dir.Path()), id);
        // Still one warning: the second call finds the repaired file and has nothing to report.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        ExpectOnlyIdFile(dir.Path());
    }
}

TEST(DeviceIdentityTest, ConcurrentFirstUseAgreesOnOneId) {
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        // Sized before the threads start, so each thread writes its own element and the references
        // stay valid.
        std::vector<std::string> ids(8);
        std::vector<std::thread> threads;
        for (auto& id : ids)
            threads.emplace_back([&id, &dir] { id = DeviceIdentity::Get(dir.Path()); });
        // Joining first makes it safe to read the ids the threads wrote.
        for (auto& t : threads) t.join();
        for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
        EXPECT_EQ(ReadFile(dir / "device-id"), ids[0] + "\n");
        ExpectOnlyIdFile(dir.Path());
    }
}

// Covers two ways storage can fail. Under "plain-file" the data directory cannot be created
// because its parent is a regular file; in "data" the directory exists but the id's own path is
// taken by a directory.
TEST(DeviceIdentityTest, UnstorableIdIsUsedForThisRunWithAWarning) {
    TempDir dir;
    WriteFile(dir / "plain-file", "x");
    fs::create_directories(dir / "data" / "device-id");  // a directory where the file belongs
    for (const fs::path& dataDir : {dir / "plain-file" / "data", dir / "data"}) {
        SCOPED_TRACE(dataDir.string());
        LogCapture log;
        std::string id = DeviceIdentity::Get(dataDir);
        EXPECT_TRUE(DeviceIdentity::IsValid(id)) << id;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    // The obstructing directory must survive, and the failed attempt may not leave a temporary
    // file beside it.
    EXPECT_TRUE(fs::is_directory(dir / "data" / "device-id"));
    ExpectOnlyIdFile(dir / "data");
}

}  // namespace
