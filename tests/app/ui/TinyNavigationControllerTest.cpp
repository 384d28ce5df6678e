// The page component's forwards: navigation, reload, recalibration, preferences and logout.
#include <gtest/gtest.h>

#include "app/account/PreferencesManager.h"
#include "app/ui/TinyNavigationController.h"
#include "engine/settings/SettingsStore.h"
#include "tests/app/ui/NavigationTestHost.h"

using testing_support::NavigationTestHost;

namespace {

// Puts a TinyNavigationController on a new "Page" object in the active scene, then checks that its
// methods pass through to navigation, preferences and logout. The tests call it again after a
// load, since the page belongs to the scene that was just replaced. Loads take effect in the next
// host frame, so host.Frames(1) stands between a call and its check. The history list and the
// logout callback are static and outlive a single page.
TinyNavigationController& PageNavigation(NavigationTestHost& host) {
    return host.rt.CreateObject("Page").AddComponent<TinyNavigationController>();
}

TEST(TinyNavigationControllerTest, ForwardsLoadAndBack) {
    NavigationTestHost host;
    PageNavigation(host).LoadScene("dashboard");
    host.Frames(1);
    PageNavigation(host).LoadScene("create account");
    host.Frames(1);
    EXPECT_EQ(host.Active(), "Create account");
    PageNavigation(host).LoadPrevScene();
    host.Frames(1);
    EXPECT_EQ(host.Active(), "DASHBOARD");
    // Going back drops "create account" and leaves "dashboard" once, with no second entry for the
    // return.
    EXPECT_EQ(NavigationController::listPrevScenes, std::vector<std::string>{"dashboard"});
}

TEST(TinyNavigationControllerTest, ReloadSceneBuildsTheActiveSceneAgainOutsideTheHistory) {
    NavigationTestHost host;
    NavigationController::LoadScene("dashboard");
    host.Frames(1);
    NavigationController::LoadScene("age survey");
    host.Frames(1);
    const int index = host.rt.ActiveScene().buildIndex();
    // Made by the test and not by the scene's builder, so a rebuilt scene lacks it.
    host.rt.CreateObject("Marker");
    // Forgets the two loads above, leaving the reload as the one entry to compare.
    host.loads.clear();
    PageNavigation(host).ReloadScene();
    host.Frames(1);
    EXPECT_EQ(host.loads, std::vector<std::string>{"Age survey"});
    EXPECT_EQ(host.rt.ActiveScene().buildIndex(), index);
    EXPECT_EQ(host.rt.Find("Marker"), nullptr) << "a fresh copy of the scene";
    EXPECT_EQ(NavigationController::listPrevScenes, (std::vector<std::string>{"dashboard", "age survey"}));
}

TEST(TinyNavigationControllerTest, RecalibrateReturnsToTheCalibrationOfTheRunningStyle) {
    const std::pair<const char*, const char*> cases[] = {
        {"ar mode", "Calibration + Notefall"},
        {"ar modeTraining", "Calibration + Notefall Training"},
        {"dashboard", "Calibration + Notefall Training"},  // any other scene: the training one
    };
    for (auto [from, expected] : cases) {
        SCOPED_TRACE(from);
        // A new host for each case starts with a fresh history, so the size of 2 below is the
        // starting scene plus the calibration.
        NavigationTestHost host;
        NavigationController::LoadScene(from);
        host.Frames(1);
        PageNavigation(host).Recalibrate();
        host.Frames(1);
        EXPECT_EQ(host.Active(), expected);
        EXPECT_EQ(NavigationController::listPrevScenes.size(), 2u) << "through the table, so recorded";
    }
}

TEST(TinyNavigationControllerTest, DeletePrefsRemovesTheLearnersKeys) {
    NavigationTestHost host;
    engine::SettingsStore store;
    // The store must be current before the manager is created and used, and is detached at the end
    // because it is a local object.
    engine::SettingsStore::SetCurrent(&store);
    host.rt.CreateObject("PreferencesManager").AddComponent<PreferencesManager>();
    host.Frames(1);
    store.SetString("name", "Ada");
    store.SetString("prevSessionPage", "profile");
    PageNavigation(host).DeletePrefs();
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_FALSE(store.HasKey("prevSessionPage"));
    engine::SettingsStore::SetCurrent(nullptr);
}

TEST(TinyNavigationControllerTest, WithoutManagersTheForwardsDoNothing) {
    NavigationTestHost host;
    TinyNavigationController& nav = PageNavigation(host);
    nav.DeletePrefs();
    // The callback is static, so it is emptied here rather than relying on what ran before; Logout
    // must then return without a call.
    TinyNavigationController::cloudLogout = nullptr;
    nav.Logout();
    host.Frames(1);
    EXPECT_EQ(host.Active(), "Boot");
}

TEST(TinyNavigationControllerTest, LogoutCallsTheCloudAccountService) {
    NavigationTestHost host;
    int calls = 0;
    TinyNavigationController::cloudLogout = [&] { ++calls; };
    PageNavigation(host).Logout();
    EXPECT_EQ(calls, 1);
    // The callback holds a reference to the local calls, so it is cleared before that goes out of
    // scope.
    TinyNavigationController::cloudLogout = nullptr;
}

}  // namespace
