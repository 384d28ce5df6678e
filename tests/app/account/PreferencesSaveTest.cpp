// Every Save operation sets the value in memory, writes its key and flushes at once, so the
// value is on disk before the next frame; a new run of the app loads it back.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/account/PreferencesTestHost.h"

namespace {

using testing_support::PreferencesTestHost;
using PM = PreferencesManager;

// Runs a table of save calls against a real settings file and checks each one in memory, on disk
// and after a restart. A row pairs a call with the keys it should write and a predicate on the
// manager; the parameterized test makes the call, reads the file through a second store, then
// restarts the host and applies the same predicate again. The manager must be started before the
// call, and a restart destroys it, so the reload check uses a new one. Two further tests cover the
// flush of unrelated keys and overwriting.
struct StoredKey {
    std::string key;
    engine::SettingsValue value;
};

struct SaveCase {
    const char* name;
    // Runs once, on a manager that has already had its first frame.
    std::function<void(PM&)> save;
    // Only the keys listed here are looked up on disk, so a save that writes two, such as
    // SaveUserBirth, must list both.
    std::vector<StoredKey> written;
    // Fields of the static record are read through the class, so those predicates ignore their
    // argument; isLoginWith and prevSessionPage belong to the instance and need it.
    std::function<bool(const PM&)> inMemory;  // after the save and after a reload
};

// Booleans are expected as the integers 1 and 0. In the rows that save false, the reset record is
// already false, so the stored 0 is what proves the write. Strings are wrapped in std::string to
// select the string alternative of the value.
std::vector<SaveCase> SaveCases() {
    return {
        {"SaveLoginStatus",
         [](PM& pm) { pm.SaveLoginStatus("Google"); },
         {{"isLoginWith", std::string("Google")}},
         [](const PM& pm) { return pm.isLoginWith == "Google"; }},
        {"SavePreviousSessionPage",
         [](PM& pm) { pm.SavePreviousSessionPage("piano type"); },
         {{"prevSessionPage", std::string("piano type")}},
         [](const PM& pm) { return pm.prevSessionPage == "piano type"; }},
        {"SaveUserId",
         [](PM& pm) { pm.SaveUserId("uid-42"); },
         {{"userId", std::string("uid-42")}},
         [](const PM&) { return PM::userId == "uid-42"; }},
        {"SaveUserName",
         [](PM& pm) { pm.SaveUserName("Ada"); },
         {{"name", std::string("Ada")}},
         [](const PM&) { return PM::user.name == "Ada"; }},
        {"SaveUserEmail",
         [](PM& pm) { pm.SaveUserEmail("ada@example.org"); },
         {{"email", std::string("ada@example.org")}},
         [](const PM&) { return PM::user.email == "ada@example.org"; }},
        {"SaveKeyboardSize",
         [](PM& pm) { pm.SaveKeyboardSize(61); },
         {{"keyboardSize", 61}},
         [](const PM&) { return PM::user.keyboardSize == 61; }},
        {"SaveYearsPlayPiano",
         [](PM& pm) { pm.SaveYearsPlayPiano(12); },
         {{"yearsPlayPiano", 12}},
         [](const PM&) { return PM::user.yearsPlayPiano == 12; }},
        {"SavePianoType",
         [](PM& pm) { pm.SavePianoType("Classic Piano"); },
         {{"pianoType", std::string("Classic Piano")}},
         [](const PM&) { return PM::user.pianoType == "Classic Piano"; }},
        {"SaveUserAvatar",
         [](PM& pm) { pm.SaveUserAvatar("Zorvik"); },
         {{"avatar", std::string("Zorvik")}},
         [](const PM&) { return PM::user.avatar == "Zorvik"; }},
        {"SaveUserBirth",
         [](PM& pm) { pm.SaveUserBirth("March", 2009); },
         {{"userBirthMonth", std::string("March")}, {"userBirthYear", 2009}},
         [](const PM&) { return PM::user.birthMonth == "March" && PM::user.birthYear == 2009; }},
        {"SaveIsInterAppBelow13 true",
         [](PM& pm) { pm.SaveIsInterAppBelow13(true); },
         {{"isInterestedInAppBelow13", 1}},
         [](const PM&) { return PM::user.isInterestedInAppBelow13; }},
        {"SaveIsInterAppBelow13 false",
         [](PM& pm) { pm.SaveIsInterAppBelow13(false); },
         {{"isInterestedInAppBelow13", 0}},
         [](const PM&) { return !PM::user.isInterestedInAppBelow13; }},
        {"SaveUserWantToBuyPiano true",
         [](PM& pm) { pm.SaveUserWantToBuyPiano(true); },
         {{"userWantsToBuyPiano", 1}},
         [](const PM&) { return PM::user.wantsToBuyPiano; }},
        {"SaveUserWantToBuyPiano false",
         [](PM& pm) { pm.SaveUserWantToBuyPiano(false); },
         {{"userWantsToBuyPiano", 0}},
         [](const PM&) { return !PM::user.wantsToBuyPiano; }},
        {"SaveUserIsInterestedGames true",
         [](PM& pm) { pm.SaveUserIsInterestedGames(true); },
         {{"userIsInterestedGames", 1}},
         [](const PM&) { return PM::user.isInterestedGames; }},
        {"SaveUserIsInterestedGames false",
         [](PM& pm) { pm.SaveUserIsInterestedGames(false); },
         {{"userIsInterestedGames", 0}},
         [](const PM&) { return !PM::user.isInterestedGames; }},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SaveCase. A failure then shows the row's name instead of raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class PreferencesSaveTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(PreferencesSaveTest, WritesItsKeysFlushesAndLoadsBackAfterARestart) {
    const SaveCase& c = GetParam();
    // Each row gets its own host and file. The host's constructor does not clear the static userId
    // and user; only Restart does.
    PreferencesTestHost host;
    // The userId lets a stored sign-in method count on reload.
    if (std::string(c.name) == "SaveLoginStatus") {
        // Set before the manager starts and flushed, so the id is there for this run and still in
        // the file after Restart.
        host.Store().SetString("userId", "uid-1");
        ASSERT_TRUE(host.Store().Save().ok);
    }
    PM& pm = host.StartManager();

    c.save(pm);
    EXPECT_TRUE(c.inMemory(pm)) << "in memory right after the save";
    EXPECT_FALSE(host.Store().HasUnsavedChanges()) << "flushed at once";
    // Opened after the save as a separate store on the same file, so nothing read from it can come
    // from the memory of the host's store.
    auto disk = host.Disk();
    for (const auto& w : c.written) {
        // Stops the row here if the key is missing, before a fallback value can confuse the
        // message.
        ASSERT_TRUE(disk->HasKey(w.key)) << w.key;
        // get_if gives null for the alternative not held, so an integer value takes this branch
        // and a string value the next one.
        if (auto* i = std::get_if<int32_t>(&w.value)) {
            // No row stores -999, so a fallback cannot pass for a stored number.
            EXPECT_EQ(disk->GetInt(w.key, -999), *i) << w.key;
        }
        if (auto* s = std::get_if<std::string>(&w.value)) {
            EXPECT_EQ(disk->GetString(w.key, "<none>"), *s) << w.key;
        }
    }

    // Destroys the runtime that owns pm and clears the static record; pm must not be used after
    // this. A value that the predicate finds later, other than a default, has to come from the
    // file.
    host.Restart();
    PM& reloaded = host.StartManager();
    EXPECT_TRUE(c.inMemory(reloaded)) << "loaded back by the next run";
}

// The prefix puts these tests in the suite EverySave/PreferencesSaveTest, apart from the plain
// tests below that use the bare suite name.
INSTANTIATE_TEST_SUITE_P(EverySave, PreferencesSaveTest, ::testing::ValuesIn(SaveCases()),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "SaveUserWantToBuyPiano true" becomes
                             // "SaveUserWantToBuyPiano_true". The results must stay unique: two
                             // names that differ only in punctuation would clash.
                             std::string n = info.param.name;
                             // The cast keeps isalnum defined where char is signed and the
                             // character is negative.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(PreferencesSaveTest, SavingOneValueFlushesEarlierUnsavedChangesToo) {
    // The flush is of the whole store: a key another Part set without flushing goes out with it.
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    // Changes only the memory of the store that the manager also writes to; the next line confirms
    // that the file does not have the key yet.
    host.Store().SetInt("PD", 250);
    EXPECT_FALSE(host.Disk()->HasKey("PD"));
    // Has nothing to do with PD, yet its flush carries the 250 to disk.
    pm.SaveUserName("Ada");
    EXPECT_EQ(host.Disk()->GetInt("PD"), 250);
}

TEST(PreferencesSaveTest, OverwritingAValueReplacesItOnDisk) {
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    pm.SaveKeyboardSize(88);
    pm.SaveKeyboardSize(25);
    pm.SaveUserName("First");
    pm.SaveUserName("");
    // Opened after all four saves, so it shows the end state: 25 in place of 88, and the empty
    // name in place of "First".
    auto disk = host.Disk();
    EXPECT_EQ(disk->GetInt("keyboardSize"), 25);
    ASSERT_TRUE(disk->HasKey("name")) << "an empty name is a value, not a removal";
    // The fallback differs from the empty string, so a missing key could not pass as a stored
    // empty name.
    EXPECT_EQ(disk->GetString("name", "<none>"), "");
}

}  // namespace
