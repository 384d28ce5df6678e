// Damaged or foreign settings files: moved aside with one warning, replaced by a fresh store.
#include <gtest/gtest.h>

#include <random>

#include "FileBytes.h"
#include "SqliteProbe.h"
#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;
using testing_support::ReadBytes;
using testing_support::SqliteProbe;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

// Lists the moved-aside copies in a directory. The "-wal" companion of a copy is left out so that
// one damaged file counts once even when its log moved with it.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal"))
            found.push_back(entry.path());
    }
    return found;
}

// One way to damage a file. make() returns the bytes the test then writes to settings.db, and may
// use dir to build a real database first.
struct DamagedFile {
    const char* name;
    std::string (*make)(const fs::path& dir);
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// struct's raw bytes.
void PrintTo(const DamagedFile& kind, std::ostream* os) { *os << kind.name; }

std::string NotADatabase(const fs::path&) { return "volume=3\nlanguage=en\n"; }

std::string RandomBytes(const fs::path&) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

std::string HeaderThenGarbage(const fs::path&) {
    // The explicit length keeps the terminating NUL, which belongs to SQLite's 16-byte signature;
    // a plain C string would stop before it. 16 + 4080 fills exactly 4096 bytes.
    return std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a');
}

// A real settings file whose table pages were overwritten.
std::string OverwrittenPages(const fs::path& dir) {
    fs::path source = dir / "source.db";
    {
        // The store closes at the end of this block, before the file is read, so that the saved
        // rows are in the main file and not still in a write-ahead log.
        SettingsStore store;
        EXPECT_TRUE(store.Open(source).ok);
        for (int i = 0; i < 400; ++i) store.SetString("key." + std::to_string(i), "value");
        EXPECT_TRUE(store.Save().ok);
    }
    std::string bytes = ReadBytes(source);
    // Guards the setup: with more than four pages of 4096 bytes there are pages left to damage
    // once the first and last are spared.
    EXPECT_GT(bytes.size(), 4096u * 4);
    // Starting at 4096 keeps the first page, which holds the header and schema, so the file still
    // looks like a settings database and the damage only shows when the rows are read.
    for (size_t i = 4096; i < bytes.size() - 4096; i += 2) bytes[i] = '\xff';
    return bytes;
}

// A real settings file whose key index (not read when loading) was overwritten.
std::string DamagedIndex(const fs::path& dir) {
    fs::path source = dir / "index.db";
    {
        SettingsStore store;
        EXPECT_TRUE(store.Open(source).ok);
        for (int i = 0; i < 400; ++i) store.SetString("key." + std::to_string(i), "value");
        EXPECT_TRUE(store.Save().ok);
    }
    // Asks SQLite where the index starts. A failed query gives 0, which the next check rejects, as
    // it does page 1, where the schema lives.
    long long root = SqliteProbe(source)
                         .QueryInt("SELECT rootpage FROM sqlite_schema WHERE type = 'index'")
                         .value_or(0);
    EXPECT_GT(root, 1);
    std::string bytes = ReadBytes(source);
    // SQLite numbers pages from 1, so a root page of 3, for example, begins at byte 2 * 4096 =
    // 8192.
    size_t offset = static_cast<size_t>(root - 1) * 4096;
    EXPECT_LE(offset + 4096, bytes.size());
    // The first 8 bytes stay because they begin the page header, including the page type. The page
    // still passes for an index page, but its contents are wrong.
    for (size_t i = offset + 8; i < offset + 4096 && i < bytes.size(); ++i) bytes[i] = '\x33';
    return bytes;
}

// Builds an intact SQLite database whose "settings" table has other columns than the key and value
// the store uses. Nothing is damaged, yet it must be treated like a damaged file.
std::string ForeignLayout(const fs::path& dir) {
    fs::path source = dir / "foreign.db";
    sqlite3* db = nullptr;
    sqlite3_open(source.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(source);
}

class DamagedSettingsFileTest : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedSettingsFileTest, IsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    // Databases that make() builds stay in the same directory, but their names do not match the
    // prefix CorruptCopies() looks for.
    std::string original = GetParam().make(dir.Path());
    WriteBytes(file, original);

    // Created after make(), which may open stores itself, so only messages from opening the
    // damaged file onwards are counted.
    LogCapture log;
    SettingsStore store;
    engine::SettingsStatus status = store.Open(file);
    ASSERT_TRUE(status.ok) << status.error;
    EXPECT_TRUE(store.IsPersistent());
    // Two of the damaged files did contain "key.1", so this shows that old rows are not carried
    // over into the fresh store.
    EXPECT_FALSE(store.HasKey("key.1"));

    auto copies = CorruptCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of the failure message.
    EXPECT_TRUE(ReadBytes(copies[0]) == original) << "the moved file differs from the original";
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    const std::string& line = log.Entries().at(0).text;
    // The trailing space matters: the copy's path begins with the original path, so without it the
    // copy's name alone would satisfy this check.
    EXPECT_NE(line.find(file.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(copies[0].string()), std::string::npos) << line;

    store.SetString("after", "recovery");
    ASSERT_TRUE(store.Save().ok);
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(file).ok);
    EXPECT_EQ(reopened.GetString("after"), "recovery");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);  // the fresh file is fine
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSettingsFileTest,
                         ::testing::Values(DamagedFile{"NotADatabase", NotADatabase},
                                           DamagedFile{"RandomBytes", RandomBytes},
                                           DamagedFile{"HeaderThenGarbage", HeaderThenGarbage},
                                           DamagedFile{"OverwrittenPages", OverwrittenPages},
                                           DamagedFile{"DamagedIndex", DamagedIndex},
                                           DamagedFile{"ForeignLayout", ForeignLayout}),
                         [](const auto& info) { return std::string(info.param.name); });

// The write-ahead log belongs to the damaged file: it is kept beside the moved copy (together
// they are the damaged state) and the fresh file starts clean.
TEST(SettingsFileTest, JournalMovesAsideWithTheDamagedFile) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    std::string main, wal;
    {
        SettingsStore writer;
        ASSERT_TRUE(writer.Open(dir / "source.db").ok);
        for (int i = 0; i < 400; ++i) writer.SetString("key." + std::to_string(i), "value");
        ASSERT_TRUE(writer.Save().ok);
    }
    {
        // A later save lives only in the log while the writer is open.
        SettingsStore writer;
        ASSERT_TRUE(writer.Open(dir / "source.db").ok);
        writer.SetString("key.5", "changed");
        ASSERT_TRUE(writer.Save().ok);
        // Both files must be read while the writer is open. Closing the last connection makes
        // SQLite fold the log into the main file and remove it, leaving no log to copy.
        main = ReadBytes(dir / "source.db");
        wal = ReadBytes(dir / "source.db-wal");
    }
    ASSERT_GT(wal.size(), 0u);
    ASSERT_GT(main.size(), 4096u * 4);
    // Damages everything after the first page, the last page included, so the header still names a
    // valid database while the table pages are unreadable.
    for (size_t i = 4096; i < main.size(); i += 2) main[i] = '\xff';
    WriteBytes(file, main);
    // SQLite finds a log by adding "-wal" to the database's name, so this name makes the copied
    // log belong to settings.db.
    WriteBytes(dir / "settings.db-wal", wal);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file).ok);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(store.HasKey("key.1"));
    auto copies = CorruptCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    // The log must carry the copy's full name plus "-wal"; under another name SQLite would not
    // connect it with the moved file.
    EXPECT_TRUE(ReadBytes(copies[0].string() + "-wal") == wal) << "log not kept with the copy";
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Save().ok);
    {
        SqliteProbe probe(file);
        EXPECT_TRUE(probe.QuickCheckOk());
        // Exactly the one new row. A log left beside the fresh file could have brought old pages
        // back into it.
        EXPECT_EQ(probe.Rows(), 1);
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(file).ok);
    EXPECT_EQ(reopened.GetInt("k"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

}  // namespace
