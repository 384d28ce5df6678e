// Scene loads by name outside the history, and the analytics event of a switch to the
// on-screen piano.
#include <gtest/gtest.h>

#include "app/core/session/GameManager.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/LoadScreenPiano.h"
#include "app/ui/SceneLoader.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "tests/app/ui/NavigationTestHost.h"

using testing_support::NavigationTestHost;

namespace {

// Covers the two ways to a scene that bypass the navigation table, and the analytics event sent
// when the user switches to the on-screen piano. Loads by name leave the key history untouched, so
// a later back step works from the last table load. The event test plugs in its own recording
// client and checks both the event and the changed game mode.
TEST(DirectLoadTest, PagesReachedByNameAreSkippedByBack) {
    struct Case {
        const char* name;
        std::function<void(engine::Runtime&)> load;
        const char* scene;
    };
    const Case cases[] = {
        {"LoadScreenPiano",
         [](engine::Runtime& rt) { rt.CreateObject("l").AddComponent<LoadScreenPiano>().LoadScenePiano(); },
         "ScreenPiano"},
        {"SceneLoader",
         [](engine::Runtime& rt) { rt.CreateObject("l").AddComponent<SceneLoader>().LoadThisScene("AsyncScreenPiano"); },
         "AsyncScreenPiano"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationTestHost host;
        NavigationController::LoadScene("dashboard");
        host.Frames(1);
        NavigationController::LoadScene("profile");
        host.Frames(1);
        c.load(host.rt);
        host.Frames(1);
        EXPECT_EQ(host.Active(), c.scene);
        EXPECT_EQ(NavigationController::listPrevScenes, (std::vector<std::string>{"dashboard", "profile"}));
        // The step drops "profile", the last key, and loads "dashboard", although the user came
        // from a page that was never recorded.
        NavigationController::LoadPrevScene();
        host.Frames(1);
        EXPECT_EQ(host.Active(), "DASHBOARD") << "back to the page before the last table navigation";
    }
}

TEST(DirectLoadTest, SendAmpReportsTheSwitchAndSelectsTheOnScreenPiano) {
    sdk::RecordingAnalyticsClient client;
    AmplitudeController::UseClient(&client);
    {
        NavigationTestHost host;
        host.rt.CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
        auto& gm = host.rt.CreateObject("GameManager").AddComponent<GameManager>();
        host.Frames(1);
        // Starts from the other mode, so the final ScreenPiano can only come from SendAmp.
        gm.gameMode = GameMode::RealPiano;
        host.rt.CreateObject("l").AddComponent<SceneLoader>().SendAmp("skip calibration");
        ASSERT_EQ(client.Events().size(), 1u);
        const sdk::RecordedEvent& e = client.Events()[0];
        EXPECT_EQ(e.name, "Switched_ScreenPiano");
        EXPECT_EQ(e.properties.GetString("Calibration Step"), "skip calibration");
        EXPECT_EQ(e.properties.Size(), 1u);
        EXPECT_EQ(gm.gameMode, GameMode::ScreenPiano);
    }
    // The client is a local variable; the controller must let go of it before it is destroyed.
    AmplitudeController::UseClient(nullptr);
}

}  // namespace
