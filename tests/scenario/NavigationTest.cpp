// The whole app's scene list on the virtual clock: start-up, every scene key, page buttons,
// back steps, the on-screen piano loader and the long-lived managers across all of it.
#include <gtest/gtest.h>

#include <memory>

#include "app/account/PreferencesManager.h"
#include "app/calibration/UI_pagePrecalibration.h"
#include "app/play/TrainingMode.h"
#include "app/core/audio/AudioManager.h"
#include "app/core/session/GameManager.h"
#include "app/scenes/SceneList.h"
#include "app/services/AmplitudeController.h"
#include "app/services/StoreSong.h"
#include "app/ui/NavigationController.h"
#include "app/ui/PopupController.h"
#include "app/ui/SceneTable.h"
#include "app/ui/TinyNavigationController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/device/Vibration.h"

namespace {

// Runs the app without a cloud, an HTTP system or a UI event system, so buttons are clicked by
// direct calls and time passes only through rt->Frame.
class NavigationTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        // The history lives as long as the process; each test is a fresh run of the app.
        NavigationController::listPrevScenes.clear();
        engine::AudioSystem::SetMixer(&mixer);
        AmplitudeController::UseClient(&analytics);
        sdk::Vibration::SetCurrent(&vibration);
        rt = std::make_unique<engine::Runtime>();
        audio = std::make_unique<engine::AudioSystem>(mixer);
        for (engine::RuntimeSystem* s : Systems()) rt->AddSystem(s);
        // Added before StartApp so that `loads` also holds the start-up scene, which the first
        // test expects as its first entry.
        rt->sceneLoaded.AddListener([this](engine::Scene& s) { loads.push_back(s.name()); });

        scenes::SceneListSettings settings;
        // The piano scene gets a sound for each of the 88 keys, as 480 samples at 48000 Hz, or 10
        // ms.
        for (int i = 0; i < 88; ++i) {
            Sound s;
            s.name = engine::PianoSampleBank::KeyName(i);
            auto clip = std::make_shared<engine::AudioClip>();
            clip->sampleRate = 48000;
            clip->channels = 1;
            clip->samples.assign(480, 0.1f);
            s.clip = clip;
            settings.screenPiano.pianoSounds.push_back(std::move(s));
        }
        ASSERT_TRUE(scenes::StartApp(*rt, settings));
        ASSERT_TRUE(RunUntilScene("DASHBOARD"));
    }

    // The systems are removed while they still exist, and the runtime goes before the audio
    // system. The process-wide pointers are then cleared, because the objects they point to die
    // with the fixture.
    void TearDown() override {
        for (engine::RuntimeSystem* s : Systems()) rt->RemoveSystem(s);
        rt.reset();
        audio.reset();
        sdk::Vibration::SetCurrent(nullptr);
        AmplitudeController::UseClient(nullptr);
        engine::AudioSystem::SetMixer(nullptr);
    }

    std::vector<engine::RuntimeSystem*> Systems() { return {&physics, &input, &tweens, audio.get()}; }

    // Runs frames until a scene load has happened (true) or `limit` frames have passed.
    bool RunUntilLoad(int limit = 10) {
        // Counts loads from this call on, so call it right after the request: the load itself
        // happens inside a frame. Tests also use a false result to show that nothing was opened
        // within 10 frames.
        const size_t before = loads.size();
        for (int i = 0; i < limit && loads.size() == before; ++i) rt->Frame(kFrame);
        return loads.size() != before;
    }
    // Returns at once if the named scene is already active, so it cannot detect a scene being
    // loaded again; RunUntilLoad is used for that. 600 frames are 10 s of app time.
    bool RunUntilScene(std::string_view name, int limit = 600) {
        for (int i = 0; i < limit && rt->ActiveScene().name() != name; ++i) rt->Frame(kFrame);
        return rt->ActiveScene().name() == name;
    }
    // Calls the button's own Click and bypasses input, so the button's place on screen does not
    // matter. A failed assertion leaves this helper, not the test.
    void Click(const std::string& objectName) {
        engine::SceneObject* o = rt->Find(objectName);
        ASSERT_NE(o, nullptr) << objectName << " on " << rt->ActiveScene().name();
        ASSERT_NE(o->GetComponent<engine::Button>(), nullptr);
        o->GetComponent<engine::Button>()->Click();
    }
    // A manager must exist exactly once and live in the persistent scene. A second copy made by a
    // page load, or one that moved into a page's scene, fails here.
    template <class T>
    void ExpectOneSurvivor() {
        const auto all = rt->FindObjectsOfType<T>(true);
        ASSERT_EQ(all.size(), 1u) << typeid(T).name();
        EXPECT_EQ(&all[0]->gameObject().scene(), &rt->PersistentScene()) << typeid(T).name();
    }
    void ExpectManagers() {
        ExpectOneSurvivor<GameManager>();
        ExpectOneSurvivor<NavigationController>();
        ExpectOneSurvivor<PopupController>();
        ExpectOneSurvivor<PreferencesManager>();
        ExpectOneSurvivor<AmplitudeController>();
        ExpectOneSurvivor<AudioManager>();
    }
    // A reference to the live list, so a later call or an older reference shows the current
    // history.
    const std::vector<std::string>& History() { return NavigationController::listPrevScenes; }

    engine::AudioMixer mixer{48000};
    sdk::RecordingAnalyticsClient analytics;
    sdk::RecordingVibration vibration;
    engine::PhysicsWorld physics;
    engine::InputSystem input;
    engine::TweenSystem tweens;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::Runtime> rt;
    // Written by the sceneLoaded listener. It is declared below `rt` and would be destroyed first,
    // but TearDown has already reset the runtime by then.
    std::vector<std::string> loads;
};

TEST_F(NavigationTest, StartUpCreatesTheManagersOnceAndOpensTheDashboard) {
    // The start-up scene is loaded but leaves no entry in the history, which begins with the
    // dashboard.
    EXPECT_EQ(loads, (std::vector<std::string>{scenes::kStartupScene, "DASHBOARD"}));
    EXPECT_EQ(History(), std::vector<std::string>{"dashboard"});
    ExpectManagers();
    EXPECT_EQ(rt->SceneCount(), 28);
    EXPECT_EQ(rt->SceneName(27), "ScreenPiano");
    // The scene of each key must be in the runtime's list, and not at index 0.
    for (const SceneKey& e : kSceneTable) EXPECT_GE(rt->SceneIndex(e.scene), 1) << e.key;
    EXPECT_TRUE(AmplitudeController::IsInitialized());
}

TEST_F(NavigationTest, EveryKeyOfTheTableOpensItsScene) {
    // Kept to compare after each load: the same object has to survive, not merely some
    // GameManager.
    GameManager* game = GameManager::Instance();
    for (const SceneKey& e : kSceneTable) {
        SCOPED_TRACE(std::string(e.key));
        NavigationController::LoadScene(std::string(e.key));
        ASSERT_TRUE(RunUntilLoad());
        EXPECT_EQ(rt->ActiveScene().name(), e.scene);
        EXPECT_EQ(History().back(), e.key);
        EXPECT_EQ(GameManager::Instance(), game);
    }
    // One entry from start-up plus one per key: loading by key appends to the history and drops
    // nothing.
    EXPECT_EQ(History().size(), 1 + kSceneTable.size());
    ExpectManagers();
}

TEST_F(NavigationTest, PageButtonsWalkForwardAndBack) {
    NavigationController::LoadScene("profile");  // the dashboard's profile button
    ASSERT_TRUE(RunUntilScene("Profile"));
    Click("Link: Edit");
    ASSERT_TRUE(RunUntilScene("Setup profile 1 - avatar"));
    // The history holds scene keys, not scene names, with the open page last. Each back step
    // removes that last entry and opens the one before it, so three entries shrink to two and then
    // to one.
    EXPECT_EQ(History(), (std::vector<std::string>{"dashboard", "profile", "setup profile 1"}));
    Click("BackButton");
    ASSERT_TRUE(RunUntilScene("Profile"));
    Click("BackButton");
    ASSERT_TRUE(RunUntilScene("DASHBOARD"));
    EXPECT_EQ(History(), std::vector<std::string>{"dashboard"});
    NavigationController::LoadPrevScene();  // the first page: the history empties, the page stays
    EXPECT_FALSE(RunUntilLoad());
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(rt->ActiveScene().name(), "DASHBOARD");
}

TEST_F(NavigationTest, OnScreenPianoThroughTheLoaderIsSkippedByBack) {
    NavigationController::LoadScene("precalibration");
    ASSERT_TRUE(RunUntilScene("Pre-Calibration"));
    Click("Link: On-screen piano");
    ASSERT_TRUE(RunUntilScene("AsyncScreenPiano"));
    // Taken once the loader is active, so the time measured is its own and not that of the page
    // change before it. The 1e-6 below absorbs rounding in the summed frame times.
    const double shown = engine::Time::time;
    ASSERT_TRUE(RunUntilScene("ScreenPiano"));
    EXPECT_GE(engine::Time::time - shown, 1.5 - 1e-6) << "the loader shows for its loading time";
    GameManager* game = GameManager::Instance();
    EXPECT_EQ(game->gameMode, GameMode::ScreenPiano);
    EXPECT_EQ(game->pianoType, PianoType::ScreenPiano);
    // Neither the loader nor the piano scene has added an entry, so the last one is still the page
    // before them.
    EXPECT_EQ(History(), (std::vector<std::string>{"dashboard", "precalibration"}));

    // The step drops the last entry, precalibration, and opens the one before it. As the piano
    // scene has no entry of its own, back leads to the dashboard and not to the pre-calibration
    // page.
    NavigationController::LoadPrevScene();
    ASSERT_TRUE(RunUntilScene("DASHBOARD"));
    EXPECT_EQ(History(), std::vector<std::string>{"dashboard"});
    ExpectManagers();
}

TEST_F(NavigationTest, PlaySceneLoadsSetThePianoTypeAndRecalibrateStaysInStyle) {
    GameManager* game = GameManager::Instance();
    NavigationController::LoadScene("precalibration");
    ASSERT_TRUE(RunUntilScene("Pre-Calibration"));
    Click("Style: Performance");
    Click("Link: Real piano");
    ASSERT_TRUE(RunUntilScene("Calibration + Notefall"));
    EXPECT_EQ(game->pianoType, PianoType::RealPiano);
    rt->FindObjectOfType<TinyNavigationController>()->Recalibrate();
    // Recalibrate opens the scene that is already active, so waiting for its name would succeed
    // without a load; the load itself has to be counted.
    ASSERT_TRUE(RunUntilLoad());
    EXPECT_EQ(rt->ActiveScene().name(), "Calibration + Notefall");
    // Recalibrating added a second entry for the same scene, so the first back step lands on that
    // scene again and the next one on the pre-calibration page.
    Click("BackButton");
    ASSERT_TRUE(RunUntilLoad());
    EXPECT_EQ(rt->ActiveScene().name(), "Calibration + Notefall");
    Click("BackButton");
    ASSERT_TRUE(RunUntilScene("Pre-Calibration"));
    Click("Style: Easy");
    Click("Link: Real piano");
    ASSERT_TRUE(RunUntilScene("Calibration + Notefall Training"));
    EXPECT_EQ(game->pianoType, PianoType::Training);
    rt->FindObjectOfType<TinyNavigationController>()->Recalibrate();
    ASSERT_TRUE(RunUntilLoad());
    EXPECT_EQ(rt->ActiveScene().name(), "Calibration + Notefall Training");
    // The two back steps removed both entries of the performance run; what remains is the way to
    // the page plus two training entries, one from the link and one from Recalibrate.
    EXPECT_EQ(History(), (std::vector<std::string>{"dashboard", "precalibration", "ar modeTraining", "ar modeTraining"}));
}

TEST_F(NavigationTest, HowToPlayIsChosenOnThePageBeforeThePlayAndRemembered) {
    GameManager* game = GameManager::Instance();
    // Compares the image's colour with the one a chosen button gets. The lookup goes by name on
    // each call, so it also works after the page has been loaded anew.
    const auto highlighted = [this](const std::string& name) {
        const engine::Color c = rt->Find(name)->GetComponent<engine::Image>()->color;
        return c == engine::Color::FromBytes(46, 140, 110);
    };
    StoreSong::category = "pop";  // the chosen song's row: its choices are reported
    NavigationController::LoadScene("precalibration");
    ASSERT_TRUE(RunUntilScene("Pre-Calibration"));
    rt->Frame(kFrame);
    EXPECT_EQ(rt->Find("Title")->GetComponent<engine::Text>()->text, "Choose how to play");
    // Belongs to the open page, so the reference is good only until that scene is left; further
    // down the button is looked up again.
    engine::Button& start = *rt->Find("Link: Real piano")->GetComponent<engine::Button>();
    EXPECT_FALSE(start.interactable) << "no style chosen: a training without a difficulty would never adapt";
    // Clicking a button that is not interactable must do nothing, which the ten frames without a
    // load confirm.
    start.Click();
    EXPECT_FALSE(RunUntilLoad());

    Click("Style: Medium");
    EXPECT_EQ(game->gameMode, GameMode::RealPiano);
    EXPECT_EQ(game->style, Style::Training);
    EXPECT_EQ(game->gameDiff, GameDiff::Medium);
    EXPECT_TRUE(highlighted("Style: Medium"));
    // The styles exclude one another: choosing Medium must not leave Easy marked.
    EXPECT_FALSE(highlighted("Style: Easy"));
    EXPECT_EQ(analytics.EventsNamed("Gamestyle_Selection").size(), 1u);
    Click("Keys: 61");
    EXPECT_TRUE(highlighted("Keys: 61"));
    Click("Link: Real piano");
    ASSERT_TRUE(RunUntilScene("Calibration + Notefall Training"));
    // The size is kept twice, in the user data in memory and in the settings store under
    // "keyboardSize"; both must have been updated by the time the play scene is open.
    EXPECT_EQ(PreferencesManager::user.keyboardSize, 61);
    EXPECT_EQ(engine::SettingsStore::Current().GetInt("keyboardSize"), 61);
    const auto sizes = analytics.EventsNamed("130_Cali_02_amt_keys");
    ASSERT_EQ(sizes.size(), 1u);
    rt->Frame(kFrame);
    ASSERT_NE(TrainingMode::instance.Get(), nullptr);
    EXPECT_EQ(game->gameDiff, GameDiff::Medium) << "the training scene adapts at the chosen difficulty";

    // Back on the page, the choice is still there.
    NavigationController::LoadPrevScene();
    ASSERT_TRUE(RunUntilScene("Pre-Calibration"));
    // One frame lets the newly loaded page run before its buttons are read.
    rt->Frame(kFrame);
    EXPECT_TRUE(highlighted("Style: Medium"));
    EXPECT_TRUE(highlighted("Keys: 61"));
    // The remembered style is enough to enable the start button, without a new choice.
    EXPECT_TRUE(rt->Find("Link: Real piano")->GetComponent<engine::Button>()->interactable);
    Click("Style: Performance");
    Click("Link: Real piano");
    ASSERT_TRUE(RunUntilScene("Calibration + Notefall"));
    EXPECT_EQ(game->style, Style::Performance);
    // Performance brings its own difficulty, replacing the Medium chosen before.
    EXPECT_EQ(game->gameDiff, GameDiff::Real);
}

TEST_F(NavigationTest, APopupRunsOnAcrossAPageChange) {
    PopupController* popups = PopupController::instance.Get();
    ASSERT_NE(popups, nullptr);
    // Taken before the popup is shown, so the 2.5 s below cover its whole run, including the page
    // change.
    const double t0 = engine::Time::time;
    popups->ShowPopup("Welcome back");
    NavigationController::LoadScene("about clavora");
    ASSERT_TRUE(RunUntilScene("About Clavora Edu"));
    // Depending on how long the page took to open, the popup is either still tweening or already
    // at full size; both mean that it survived the change.
    EXPECT_TRUE(popups->popup->isTween || popups->popup->transform().localScale.x > 0.99f);
    while (engine::Time::time - t0 < 2.5 + kFrame) rt->Frame(kFrame);
    EXPECT_TRUE(popups->popup->isOut) << "its tween-out fired on the next page";
    EXPECT_EQ(popups->label->text, "Welcome back");
}

}  // namespace
