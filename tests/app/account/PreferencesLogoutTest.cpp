// DeletePrefs removes exactly the learner's keys; the removals reach disk with the next flush.
// After a logout (DeletePrefs, ResetUser) and a restart the learner is no longer signed in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/account/PreferencesTestHost.h"

namespace {

using testing_support::PreferencesTestHost;
using PM = PreferencesManager;

// Checks which keys DeletePrefs removes and when the removal reaches disk. One list names the keys
// that must go, the other those that must stay, and SignInWithEverything stores all of them, so a
// key treated wrongly is reported by name. DeletePrefs touches only the store: a later save
// carries the removals to disk, and the logout code has to clear the user record and the sign-in
// fields itself.
const std::vector<std::string> kRemovedAtLogout = {
    "prevSessionPage",
    "userId",
    "name",
    "avatar",
    "pianoType",
    "userBirthMonth",
    "userBirthYear",
    "isInterestedInAppBelow13",
    "userWantsToBuyPiano",
    "userIsInterestedGames",
    "keyboardSize",
    "yearsPlayPiano",
};

// The sign-in method stays although the user id goes. Loading ignores a method without a user id,
// so what is left does not count as a sign-in.
const std::vector<std::string> kKeptAtLogout = {
    "email",     "isLoginWith", "hash",       "S_LH_Hand",   "S_RH_Hand",
    "R_LH_Hand", "R_RH_Hand",   "RT_LH_Hand", "RT_RH_Hand",  "PD",
    "check",     "FirstTime",   "DayCount",   "RewardClaim", "SC",
};

// A signed-in learner with every key of the table on disk.
void SignInWithEverything(PreferencesTestHost& host, PM& pm) {
    pm.SaveUserId("uid-1");
    pm.SaveLoginStatus("Google");
    pm.SavePreviousSessionPage("dashboard");
    pm.SaveUserName("Ada");
    pm.SaveUserEmail("ada@example.org");
    pm.SaveKeyboardSize(61);
    pm.SavePianoType("Classic Piano");
    pm.SaveUserAvatar("Zorvik");
    pm.SaveUserBirth("May", 2001);
    pm.SaveYearsPlayPiano(4);
    pm.SaveIsInterAppBelow13(true);
    pm.SaveUserWantToBuyPiano(true);
    pm.SaveUserIsInterestedGames(true);
    // The remaining keys are written straight to the store instead of through the manager.
    auto& s = host.Store();
    s.SetString("hash", "{\"songs\":\"abc\"}");
    for (const char* k :
         {"S_LH_Hand", "S_RH_Hand", "R_LH_Hand", "R_RH_Hand", "RT_LH_Hand", "RT_RH_Hand"})
        s.SetInt(k, 2);
    s.SetInt("PD", 120);
    s.SetInt("check", 1);
    s.SetInt("FirstTime", 1);
    s.SetInt("DayCount", 3);
    s.SetString("RewardClaim", "2024-05-01 10:00:00");
    s.SetInt("SC", 9);
    // Everything must be on disk before a test goes on; otherwise a key that was never saved would
    // look like one whose removal was flushed.
    ASSERT_TRUE(s.Save().ok);
}

TEST(PreferencesLogoutTest, DeletePrefsChangesNothingInMemoryAndNothingOnDiskUntilAFlush) {
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    SignInWithEverything(host, pm);

    pm.DeletePrefs();
    EXPECT_EQ(PM::userId, "uid-1") << "memory untouched";
    EXPECT_EQ(PM::user.name, "Ada");
    EXPECT_EQ(pm.prevSessionPage, "dashboard");
    for (const auto& k : kRemovedAtLogout)
        EXPECT_FALSE(host.Store().HasKey(k)) << k << " removed from the store";
    for (const auto& k : kKeptAtLogout)
        EXPECT_TRUE(host.Store().HasKey(k)) << k << " kept in the store";
    // Store and disk now differ: the keys are gone from the first and still present in the second.
    EXPECT_TRUE(host.Store().HasUnsavedChanges());
    auto disk = host.Disk();
    for (const auto& k : kRemovedAtLogout)
        EXPECT_TRUE(disk->HasKey(k)) << k << " still on disk before a flush";

    // A run that ends without any flush finds everything as it was.
    host.Restart();
    EXPECT_TRUE(host.Store().HasKey("userId"));
}

TEST(PreferencesLogoutTest, AfterLogoutAndARestartExactlyTheLearnersKeysAreGone) {
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    SignInWithEverything(host, pm);

    // Logout: remove the keys, clear the record and the in-memory sign-in.
    pm.DeletePrefs();
    // DeletePrefs leaves memory as it was, so without these steps the learner would still count as
    // signed in during this run.
    PM::user.ResetUser();
    pm.isLoginWith.clear();
    PM::userId.clear();
    // The next Save of any Part flushes the removals.
    pm.SavePreviousSessionPage("dashboard");

    auto disk = host.Disk();
    for (const auto& k : kKeptAtLogout) EXPECT_TRUE(disk->HasKey(k)) << k << " kept";
    for (const auto& k : kRemovedAtLogout) {
        if (k == "prevSessionPage") continue;  // written again just now
        EXPECT_FALSE(disk->HasKey(k)) << k << " gone";
    }
    // HasKey would also accept a key rewritten with another value, so a few kept values are
    // compared too.
    EXPECT_EQ(disk->GetString("email"), "ada@example.org");
    EXPECT_EQ(disk->GetString("isLoginWith"), "Google");
    EXPECT_EQ(disk->GetInt("PD"), 120);
    EXPECT_EQ(disk->GetInt("SC"), 9);

    // Restarting makes the new manager load from what was flushed, a sign-in method without a user
    // id included.
    host.Restart();
    PM& next = host.StartManager();
    EXPECT_FALSE(PM::IsSignedIn());
    EXPECT_TRUE(PM::userId.empty());
    EXPECT_EQ(next.isLoginWith, "") << "a sign-in method left over from a logout is not a sign-in";
    EXPECT_EQ(PM::user.email, "ada@example.org") << "the address is kept for the next sign-in";
    // Absent keys load as empty text, 0 or false, overwriting the static record.
    EXPECT_EQ(PM::user.name, "");
    EXPECT_EQ(PM::user.avatar, "");
    EXPECT_EQ(PM::user.pianoType, "");
    EXPECT_EQ(PM::user.birthMonth, "");
    EXPECT_EQ(PM::user.birthYear, 0);
    EXPECT_EQ(PM::user.keyboardSize, 0);
    EXPECT_EQ(PM::user.yearsPlayPiano, 0);
    EXPECT_FALSE(PM::user.isInterestedInAppBelow13 || PM::user.wantsToBuyPiano ||
                 PM::user.isInterestedGames);
}

TEST(PreferencesLogoutTest, DeletePrefsOnAnEmptyStoreIsHarmless) {
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    pm.DeletePrefs();
    // Removing keys that are not there must not mark the store as changed.
    EXPECT_FALSE(host.Store().HasUnsavedChanges()) << "nothing to remove";
    // A save with nothing to write still reports success.
    EXPECT_TRUE(host.Store().Save().ok);
}

}  // namespace
