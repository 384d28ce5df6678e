// What SettingsStore does to the SQLite file: transactions, damaged files, write errors, crashes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "SqliteProbe.h"
#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;
using testing_support::SqliteProbe;
using testing_support::TempDir;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal"))
            found.push_back(entry.path());
    }
    return found;
}

TEST(SettingsFileTest, SaveWritesManyKeysAllVisibleToAnotherConnection) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir / "settings.db").ok);
    for (int i = 0; i < 3000; ++i) store.SetInt("key." + std::to_string(i), i * 7);
    ASSERT_TRUE(store.Save().ok);

    SqliteProbe probe(dir / "settings.db");
    EXPECT_EQ(probe.Rows(), 3000);
    EXPECT_EQ(probe.IntValue("key.0"), 0);
    EXPECT_EQ(probe.IntValue("key.2999"), 2999 * 7);
    EXPECT_TRUE(probe.QuickCheckOk());
}

TEST(SettingsFileTest, FailedSaveWritesNothingAndKeepsChangesForRetry) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir / "settings.db").ok);
    store.SetInt("existing", 1);
    ASSERT_TRUE(store.Save().ok);

    // Another connection makes the insert of one key fail half-way through the batch.
    SqliteProbe probe(dir / "settings.db");
    probe.Exec(
        "CREATE TRIGGER reject BEFORE INSERT ON settings WHEN NEW.key = 'poison' "
        "BEGIN SELECT RAISE(ABORT, 'rejected by test'); END");
    store.DeleteKey("existing");
    for (int i = 0; i < 100; ++i) store.SetInt("a" + std::to_string(i), i);
    store.SetInt("poison", 1);
    for (int i = 0; i < 100; ++i) store.SetInt("z" + std::to_string(i), i);

    engine::SettingsStatus failed = store.Save();
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("rejected by test"), std::string::npos) << failed.error;
    EXPECT_EQ(probe.Rows(), 1);  // all or nothing: the delete was undone too
    EXPECT_EQ(probe.IntValue("existing"), 1);
    EXPECT_TRUE(store.HasUnsavedChanges());

    probe.Exec("DROP TRIGGER reject");
    ASSERT_TRUE(store.Save().ok);
    EXPECT_EQ(probe.Rows(), 201);
    EXPECT_FALSE(probe.IntValue("existing").has_value());
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST(SettingsFileTest, SaveWritesOnlyChangedKeys) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir / "settings.db").ok);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save().ok);

    SqliteProbe probe(dir / "settings.db");
    auto version = [&] { return probe.QueryInt("PRAGMA data_version").value_or(-1); };
    long long before = version();
    store.SetInt("a", 1);  // same value: nothing to write
    ASSERT_TRUE(store.Save().ok);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(version(), before) << "a save without changes committed a transaction";

    // A row changed behind the store's back is not rewritten when another key is saved, nor
    // when it is set again to the value the store already holds.
    probe.Exec("UPDATE settings SET value = 20 WHERE key = 'b'");
    store.SetInt("b", 2);
    store.SetInt("a", 10);
    ASSERT_TRUE(store.Save().ok);
    EXPECT_EQ(probe.IntValue("a"), 10);
    EXPECT_EQ(probe.IntValue("b"), 20);
}

struct DamagedFile {
    const char* name;
    std::string (*make)(const fs::path& dir);
};

void PrintTo(const DamagedFile& kind, std::ostream* os) { *os << kind.name; }

std::string NotADatabase(const fs::path&) { return "volume=3\nlanguage=en\n"; }

std::string RandomBytes(const fs::path&) {
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

std::string HeaderThenGarbage(const fs::path&) {
    return std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a');
}

// A real settings file whose table pages were overwritten.
std::string OverwrittenPages(const fs::path& dir) {
    fs::path source = dir / "source.db";
    {
        SettingsStore store;
        EXPECT_TRUE(store.Open(source).ok);
        for (int i = 0; i < 400; ++i) store.SetString("key." + std::to_string(i), "value");
        EXPECT_TRUE(store.Save().ok);
    }
    std::string bytes = ReadBytes(source);
    EXPECT_GT(bytes.size(), 4096u * 4);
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
    long long root = SqliteProbe(source)
                         .QueryInt("SELECT rootpage FROM sqlite_schema WHERE type = 'index'")
                         .value_or(0);
    EXPECT_GT(root, 1);
    std::string bytes = ReadBytes(source);
    size_t offset = static_cast<size_t>(root - 1) * 4096;
    EXPECT_LE(offset + 4096, bytes.size());
    for (size_t i = offset + 8; i < offset + 4096 && i < bytes.size(); ++i) bytes[i] = '\x33';
    return bytes;
}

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
    std::string original = GetParam().make(dir.Path());
    WriteBytes(file, original);

    LogCapture log;
    SettingsStore store;
    engine::SettingsStatus status = store.Open(file);
    ASSERT_TRUE(status.ok) << status.error;
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("key.1"));

    auto copies = CorruptCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadBytes(copies[0]) == original) << "the moved file differs from the original";
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    const std::string& line = log.Entries().at(0).text;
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
        main = ReadBytes(dir / "source.db");
        wal = ReadBytes(dir / "source.db-wal");
    }
    ASSERT_GT(wal.size(), 0u);
    ASSERT_GT(main.size(), 4096u * 4);
    for (size_t i = 4096; i < main.size(); i += 2) main[i] = '\xff';
    WriteBytes(file, main);
    WriteBytes(dir / "settings.db-wal", wal);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file).ok);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(store.HasKey("key.1"));
    auto copies = CorruptCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadBytes(copies[0].string() + "-wal") == wal) << "log not kept with the copy";
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Save().ok);
    {
        SqliteProbe probe(file);
        EXPECT_TRUE(probe.QuickCheckOk());
        EXPECT_EQ(probe.Rows(), 1);
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(file).ok);
    EXPECT_EQ(reopened.GetInt("k"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(SettingsFileTest, UnusableLocationGivesAnErrorAndAnInMemoryStore) {
    TempDir dir;
    WriteBytes(dir / "plain-file", "x");
    fs::create_directories(dir / "is-a-directory");
    const fs::path locations[] = {dir / "plain-file" / "settings.db",
                                  dir / "plain-file" / "deeper" / "settings.db",
                                  dir / "is-a-directory"};
    for (const auto& location : locations) {
        SCOPED_TRACE(location.string());
        SettingsStore store;
        store.SetInt("before", 1);
        engine::SettingsStatus status = store.Open(location);
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.error.find(location.string()), std::string::npos) << status.error;
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("before"));
        store.SetInt("after", 2);  // still usable
        EXPECT_EQ(store.GetInt("after"), 2);
        EXPECT_TRUE(store.Save().ok);
    }
    EXPECT_EQ(ReadBytes(dir / "plain-file"), "x");
}

TEST(SettingsFileTest, ReadOnlyDirectoryOrFileGivesAnError) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    TempDir dir;
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    WriteBytes(dir / "readonly.db", "");
    fs::permissions(dir / "readonly.db", fs::perms::owner_read);
    for (const auto& location : {dir / "locked" / "settings.db", dir / "readonly.db"}) {
        SettingsStore store;
        engine::SettingsStatus status = store.Open(location);
        EXPECT_FALSE(status.ok) << location;
        EXPECT_NE(status.error.find(location.string()), std::string::npos) << status.error;
    }
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

// A process killed at any moment while saving leaves a readable file holding exactly one
// complete save: values saved together stay together, unsaved values are absent.
TEST(SettingsFileTest, KilledWriterLeavesTheLastCompleteSave) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file).ok);
        store.SetInt("a", 0);
        store.SetInt("b", 0);
        ASSERT_TRUE(store.Save().ok);
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store;
        if (!store.Open(file).ok) ::_exit(1);
        for (int i = 1;; ++i) {
            store.SetInt("a", i);
            store.SetString("text", std::string(static_cast<size_t>(i % 5000), 'x'));
            store.SetInt("b", i);
            if (!store.Save().ok) ::_exit(2);
            store.SetInt("a", -1);  // never saved
        }
    }
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    };
    {
        Reaper reaper{child};
        SqliteProbe probe(file);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (probe.IntValue("a").value_or(0) < 150) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "writer exited early";
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "writer made no progress";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    SqliteProbe probe(file);
    EXPECT_TRUE(probe.QuickCheckOk());
    SettingsStore store;
    ASSERT_TRUE(store.Open(file).ok);
    int a = store.GetInt("a");
    EXPECT_GE(a, 150);
    EXPECT_EQ(store.GetInt("b"), a);
    EXPECT_EQ(store.GetString("text").size(), static_cast<size_t>(a % 5000));
}

}  // namespace
