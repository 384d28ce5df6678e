// What SettingsStore does to the SQLite file: transactions, write errors, crashes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "FileBytes.h"
#include "SqliteProbe.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::SettingsStore;
using testing_support::ReadBytes;
using testing_support::SqliteProbe;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

TEST(SettingsFileTest, SaveWritesManyKeysAllVisibleToAnotherConnection) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir / "settings.db").ok);
    for (int i = 0; i < 3000; ++i) store.SetInt("key." + std::to_string(i), i * 7);
    ASSERT_TRUE(store.Save().ok);

    // A separate connection sees only committed data, so the counts below show what reached the
    // file and not what the store holds in memory. The last key, for example, must read 2999 * 7 =
    // 20993.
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
    // The trigger is part of the file's schema, so it also fires for the store's connection.
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so earlier
    // writes of the batch vanish only if Save() rolls back the whole transaction.
    probe.Exec(
        "CREATE TRIGGER reject BEFORE INSERT ON settings WHEN NEW.key = 'poison' "
        "BEGIN SELECT RAISE(ABORT, 'rejected by test'); END");
    store.DeleteKey("existing");
    // The "alpha." and "zulu." keys sort on either side of "poison", so a batch written in key
    // order in either direction has inserts done before the failure and others still waiting.
    for (int i = 0; i < 100; ++i) store.SetInt("alpha." + std::to_string(i), i);
    store.SetInt("poison", 1);
    for (int i = 0; i < 100; ++i) store.SetInt("zulu." + std::to_string(i), i);

    engine::SettingsStatus failed = store.Save();
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("rejected by test"), std::string::npos) << failed.error;
    EXPECT_EQ(probe.Rows(), 1);  // all or nothing: the delete was undone too
    EXPECT_EQ(probe.IntValue("existing"), 1);
    EXPECT_TRUE(store.HasUnsavedChanges());

    // With the trigger gone, the second Save() must succeed from the changes the store kept,
    // without any key being set again: 100 alpha keys, 1 poison and 100 zulu keys make 201 rows,
    // and "existing" is deleted.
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
    // SQLite changes data_version on a connection when some other connection commits. Both
    // readings must therefore come from this same probe, and equal numbers mean the store
    // committed nothing in between.
    auto version = [&] { return probe.QueryInt("PRAGMA data_version").value_or(-1); };
    long long before = version();
    store.SetInt("a", 1);  // same value: nothing to write
    ASSERT_TRUE(store.Save().ok);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(version(), before) << "a save without changes committed a transaction";

    // A row changed behind the store's back is not rewritten when another key is saved, nor
    // when it is set again to the value the store already holds.
    probe.Exec("UPDATE settings SET value = 20 WHERE key = 'b'");
    // The store still holds 2 for "b", so this set changes nothing from its point of view. If
    // Save() wrote it anyway, the 20 put there by the probe would be overwritten.
    store.SetInt("b", 2);
    store.SetInt("a", 10);
    ASSERT_TRUE(store.Save().ok);
    EXPECT_EQ(probe.IntValue("a"), 10);
    EXPECT_EQ(probe.IntValue("b"), 20);
}

TEST(SettingsFileTest, UnusableLocationGivesAnErrorAndAnInMemoryStore) {
    TempDir dir;
    WriteBytes(dir / "plain-file", "x");
    fs::create_directories(dir / "is-a-directory");
    // The three ways to fail are a parent that is a regular file, a grandparent that is one, so
    // the parent cannot be created either, and a target that is itself a directory.
    const fs::path locations[] = {dir / "plain-file" / "settings.db",
                                  dir / "plain-file" / "deeper" / "settings.db",
                                  dir / "is-a-directory"};
    for (const auto& location : locations) {
        SCOPED_TRACE(location.string());
        SettingsStore store;
        // Set before Open() to show that a failed Open() also discards earlier contents and does
        // not fall back to them.
        store.SetInt("before", 1);
        engine::SettingsStatus status = store.Open(location);
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.error.find(location.string()), std::string::npos) << status.error;
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("before"));
        store.SetInt("after", 2);  // still usable
        EXPECT_EQ(store.GetInt("after"), 2);
        // With no file behind the store there is nothing that can fail, so Save() reports success.
        EXPECT_TRUE(store.Save().ok);
    }
    EXPECT_EQ(ReadBytes(dir / "plain-file"), "x");
}

TEST(SettingsFileTest, ReadOnlyDirectoryOrFileGivesAnError) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    TempDir dir;
    fs::create_directories(dir / "locked");
    // Read and execute let the owner list and enter the directory but not create settings.db in
    // it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // SQLite accepts a zero-length file as an empty database, so the error expected here comes
    // from the missing write permission and not from the contents.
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
        // This store is closed before the fork, because a SQLite connection must not be carried
        // into a child process. It also gives the parent's first poll a row to read.
        SettingsStore store;
        ASSERT_TRUE(store.Open(file).ok);
        store.SetInt("a", 0);
        store.SetInt("b", 0);
        ASSERT_TRUE(store.Save().ok);
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit() or the kill. _exit() skips destructors and exit
    // handlers, so the copied test state is not torn down a second time in the child.
    if (child == 0) {
        SettingsStore store;
        if (!store.Open(file).ok) ::_exit(1);
        for (int i = 1;; ++i) {
            store.SetInt("a", i);
            // The length ties "text" to the number saved with it: i = 150 gives 150 characters, i
            // = 5003 gives 3. A mix of two saves would show up as a mismatch.
            store.SetString("text", std::string(static_cast<size_t>(i % 5000), 'x'));
            store.SetInt("b", i);
            if (!store.Save().ok) ::_exit(2);
            // Each round replaces this value before its Save(). If it ever reached the file, the
            // final check for a >= 150 would catch it.
            store.SetInt("a", -1);  // never saved
        }
    }
    // Being a destructor, this also runs when an ASSERT below returns early, so the endless writer
    // does not outlive the test. Waiting after the kill ensures the writer is gone before the file
    // is inspected.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    };
    {
        // Declared before the probe and so destroyed after it: the polling connection closes
        // first, then the writer is killed.
        Reaper reaper{child};
        SqliteProbe probe(file);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (probe.IntValue("a").value_or(0) < 150) {
            int status = 0;
            // With WNOHANG, waitpid() returns 0 while the child is still running. Any other result
            // means it stopped by itself, for example with exit code 2 after a failed Save().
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
    // The writer keeps saving between the last poll and the kill, so the final number can be above
    // 150. Only its agreement with "b" and "text" is exact.
    EXPECT_GE(a, 150);
    EXPECT_EQ(store.GetInt("b"), a);
    EXPECT_EQ(store.GetString("text").size(), static_cast<size_t>(a % 5000));
}

}  // namespace
