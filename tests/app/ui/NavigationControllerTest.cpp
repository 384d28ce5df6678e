// Scene keys, the navigation history and back steps.
#include <gtest/gtest.h>

#include "app/ui/ApplicationQuit.h"
#include "engine/log/Log.h"
#include "tests/app/ui/NavigationTestHost.h"

using testing_support::NavigationTestHost;

namespace {

// Drives NavigationController through its static functions and compares the scenes that get built
// with the keys kept in its history. A load looks its key up in the table, records the key and
// requests the scene; a back step drops the last key and loads the one before it. The scene
// appears only when frames run, so the tests run frames between a call and its check. The table
// and history are static, and NavigationTestHost empties both at the start of each test.
struct Step {
    const char* key;       // a scene key to load, or nullptr for a back step
    const char* expected;  // the scene built by the step, or nullptr when none is
};

struct HistoryCase {
    const char* name;
    std::vector<Step> steps;
    // Keys, not scene names, left over after the last step, oldest first.
    std::vector<std::string> history;
};

TEST(NavigationHistoryTest, LoadsAndBackSteps) {
    // In the first case the loads leave dashboard, profile, dashboard. Back drops the last and
    // shows Profile, a second back drops profile and shows DASHBOARD, and one key remains. The
    // reloaded page is not recorded a second time. Repeated keys and two keys of one scene count
    // as separate entries.
    const HistoryCase cases[] = {
        {"back twice over a repeated page",
         {{"dashboard", "DASHBOARD"}, {"profile", "Profile"}, {"dashboard", "DASHBOARD"}, {nullptr, "Profile"},
          {nullptr, "DASHBOARD"}},
         {"dashboard"}},
        {"the same key twice: back reloads the same page",
         {{"dashboard", "DASHBOARD"}, {"profile", "Profile"}, {"profile", "Profile"}, {nullptr, "Profile"}},
         {"dashboard", "profile"}},
        {"back with one key empties the history and loads nothing",
         {{"login", "Login"}, {nullptr, nullptr}},
         {}},
        {"back with an empty history does nothing",
         {{nullptr, nullptr}, {nullptr, nullptr}},
         {}},
        {"two keys of one scene",
         {{"privacy policy", "Privacy Policy"}, {"privacy policy agreement", "Privacy Policy"}, {"about clavora", "About Clavora Edu"},
          {nullptr, "Privacy Policy"}},
         {"privacy policy", "privacy policy agreement"}},
        {"an unknown key between two loads is not recorded",
         {{"dashboard", "DASHBOARD"}, {"Dashboard", nullptr}, {"profile", "Profile"}, {nullptr, "DASHBOARD"}},
         {"dashboard"}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationTestHost host;
        for (const Step& s : c.steps) {
            // Cleared for each step, so that the list shows what this step alone built.
            host.loads.clear();
            if (s.key)
                NavigationController::LoadScene(s.key);
            else
                NavigationController::LoadPrevScene();
            host.Frames(2);
            if (s.expected) {
                EXPECT_EQ(host.loads, std::vector<std::string>{s.expected}) << (s.key ? s.key : "back");
                EXPECT_EQ(host.Active(), s.expected);
            } else {
                EXPECT_TRUE(host.loads.empty()) << (s.key ? s.key : "back");
            }
        }
        EXPECT_EQ(NavigationController::listPrevScenes, c.history);
    }
}

TEST(NavigationHistoryTest, LogsTheKeyOfEveryTableLoad) {
    NavigationTestHost host;
    engine::LogCapture log;
    NavigationController::LoadScene("piano type none");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "scene name: piano type none"));
    host.Frames(1);
    EXPECT_EQ(host.Active(), "No piano 1 - input");
}

TEST(NavigationHistoryTest, UnknownKeyDoesNothingAtAll) {
    NavigationTestHost host;
    NavigationController::LoadScene("dashboard");
    host.Frames(1);
    host.loads.clear();
    // Capture begins after the valid load, since that one logs its key and would spoil the check
    // for an empty log.
    engine::LogCapture log;
    // Lookup is exact in case and spacing. "DASHBOARD" is the name of a scene and still not a key.
    for (const char* key : {"Dashboard", "dashboard ", "", "DASHBOARD", "ar  mode", "asyncload"}) {
        NavigationController::LoadScene(key);
        host.Frames(1);
        EXPECT_EQ(NavigationController::listPrevScenes, std::vector<std::string>{"dashboard"}) << key;
    }
    EXPECT_TRUE(host.loads.empty());
    // The streamed text is evaluated only if the check fails, when there is a first entry; calling
    // front() on an empty list would be undefined.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST(NavigationHistoryTest, NothingLoadsBeforeTheTableIsFilled) {
    NavigationTestHost host(/*startNavigation=*/false);
    engine::LogCapture log;
    NavigationController::LoadScene("dashboard");
    host.Frames(1);
    EXPECT_TRUE(host.loads.empty());
    EXPECT_TRUE(NavigationController::listPrevScenes.empty());
    EXPECT_TRUE(log.Entries().empty());

    // The table fills when the first controller starts, not when it wakes.
    host.rt.CreateObject("NavigationController").AddComponent<NavigationController>();
    EXPECT_TRUE(NavigationController::dicoScenes.empty());
    host.Frames(1);
    // Equal sizes also mean that no key occurs twice in the table. This has to come before the
    // loop, where operator[] would insert a missing key.
    EXPECT_EQ(NavigationController::dicoScenes.size(), kSceneTable.size());
    for (const SceneKey& e : kSceneTable) EXPECT_EQ(NavigationController::dicoScenes[std::string(e.key)], e.scene);
}

TEST(NavigationHistoryTest, LaterLoadWins) {
    NavigationTestHost host;
    NavigationController::LoadScene("profile");
    NavigationController::LoadScene("login");
    host.Frames(3);
    EXPECT_EQ(host.loads, std::vector<std::string>{"Login"}) << "the first load never activates";
    // Keys are recorded when the load is requested, not when the scene appears, so the superseded
    // "profile" stays in the history.
    EXPECT_EQ(NavigationController::listPrevScenes, (std::vector<std::string>{"profile", "login"}));
    // Back from there goes to the key before, even though its scene never showed.
    NavigationController::LoadPrevScene();
    host.Frames(1);
    EXPECT_EQ(host.Active(), "Profile");
}

TEST(NavigationControllerTest, FirstSurvivesLoadsAndASecondRemovesOnlyItsComponent) {
    NavigationTestHost host;
    NavigationController* first = host.navigation;
    ASSERT_EQ(NavigationController::instance.Get(), first);
    // Being in the persistent scene is what lets the controller outlive the loads that follow.
    EXPECT_EQ(&first->gameObject().scene(), &host.rt.PersistentScene());

    NavigationController::LoadScene("dashboard");
    host.Frames(1);
    engine::SceneObject& other = host.rt.CreateObject("PageObject");
    // A second component on the same object shows that the duplicate controller takes only itself
    // away, unlike LoadingController, which removes its object.
    auto& keep = other.AddComponent<engine::Component>();
    other.AddComponent<NavigationController>();
    host.Frames(1);
    EXPECT_EQ(NavigationController::instance.Get(), first);
    EXPECT_EQ(host.rt.FindObjectsOfType<NavigationController>().size(), 1u);
    EXPECT_EQ(host.rt.Find("PageObject"), &other) << "its scene object stays";
    EXPECT_EQ(other.GetComponent<engine::Component>(), &keep);
    EXPECT_EQ(&other.scene(), &host.rt.ActiveScene()) << "and is not moved out of its scene";

    NavigationController::LoadScene("profile");
    host.Frames(1);
    EXPECT_EQ(NavigationController::instance.Get(), first);
    // The object was left in the dashboard scene, so it goes when that scene is replaced.
    EXPECT_EQ(host.rt.Find("PageObject"), nullptr);
}

TEST(NavigationControllerTest, QuitAppRequestsTheEndOnce) {
    // The request is static and may be left over from another test, so it is cleared before and
    // after.
    ApplicationQuit::Clear();
    int heard = 0;
    auto token = ApplicationQuit::onRequested.AddListener([&] { ++heard; });
    EXPECT_FALSE(ApplicationQuit::Requested());
    NavigationController::QuitApp();
    NavigationController::QuitApp();
    EXPECT_TRUE(ApplicationQuit::Requested());
    // The second call finds the request already made and does not notify the listeners again.
    EXPECT_EQ(heard, 1);
    // The listener refers to the local counter and must be gone before the counter is.
    ApplicationQuit::onRequested.RemoveListener(token);
    ApplicationQuit::Clear();
}

}  // namespace
