// The play state follows every scene load: the play scenes name the piano type.
#include <gtest/gtest.h>

#include "app/core/session/GameManager.h"
#include "engine/core/Runtime.h"

namespace {

// Runs a bare runtime with named scenes and a GameManager to check when scene loads change
// pianoType. The tests share an order: register the scenes, load "Startup" at once, then create
// the manager, so that its first load notice comes from a later LoadScene. A load asked for with
// LoadScene is checked after the next Frame. Besides the values, the tests cover the moment of the
// change, before the new scene's components start, and the listener count on rt.sceneLoaded.
TEST(PianoTypeOnSceneLoadTest, EveryLoadOfAPlaySceneSetsIt) {
    engine::Runtime rt;
    for (const char* name : {"Startup", "DASHBOARD", "Calibration + Notefall", "Calibration + Notefall Training",
                             "ScreenPiano", "Profile"})
        rt.RegisterScene(name, nullptr);
    rt.LoadSceneImmediate("Startup");
    auto& gm = rt.CreateObject("GameManager").AddComponent<GameManager>();
    // None of the visits below expects AirPiano, so a later match has to come from a scene load.
    gm.pianoType = PianoType::AirPiano;
    rt.Frame(0.02);
    EXPECT_EQ(gm.pianoType, PianoType::AirPiano) << "the start-up scene names none";

    // Order matters: a page expects what the visit before it left. "Profile" expects ScreenPiano
    // because "ScreenPiano" came just before.
    const std::pair<const char*, PianoType> visits[] = {
        {"Calibration + Notefall", PianoType::RealPiano},
        {"DASHBOARD", PianoType::RealPiano},  // a page leaves it
        {"Calibration + Notefall Training", PianoType::Training},
        {"ScreenPiano", PianoType::ScreenPiano},
        {"Profile", PianoType::ScreenPiano},
        {"Calibration + Notefall", PianoType::RealPiano},
        {"Calibration + Notefall", PianoType::RealPiano},  // reloaded
        {"Calibration + Notefall Training", PianoType::Training},
    };
    for (auto [scene, expected] : visits) {
        rt.LoadScene(scene);
        rt.Frame(0.02);
        ASSERT_EQ(rt.ActiveScene().name(), scene);
        // The manager outlives the scene changes, which also keeps the reference gm valid through
        // the loop.
        EXPECT_EQ(GameManager::Instance(), &gm);
        EXPECT_EQ(gm.pianoType, expected) << scene;
    }
}

TEST(PianoTypeOnSceneLoadTest, SetBeforeTheNewScenesComponentsStart) {
    engine::Runtime rt;
    PianoType seenAtStart = PianoType::AirPiano;
    struct Probe : engine::Component {
        PianoType* seen;
        explicit Probe(PianoType* s) : seen(s) {}
        // Copies the value at the moment of Start, so a change made later in the frame would not
        // show in seenAtStart.
        void Start() override { *seen = GameManager::Instance()->pianoType; }
    };
    rt.RegisterScene("Startup", nullptr);
    rt.RegisterScene("Calibration + Notefall Training",
                     [&](engine::Scene&) { rt.CreateObject("probe").AddComponent<Probe>(&seenAtStart); });
    rt.LoadSceneImmediate("Startup");
    rt.CreateObject("GameManager").AddComponent<GameManager>();
    rt.Frame(0.02);
    rt.LoadScene("Calibration + Notefall Training");
    rt.Frame(0.02);
    EXPECT_EQ(seenAtStart, PianoType::Training);
}

TEST(PianoTypeOnSceneLoadTest, OnlyTheRegisteredInstanceListensAndStopsWhenDestroyed) {
    engine::Runtime rt;
    rt.RegisterScene("Startup", nullptr);
    rt.RegisterScene("ScreenPiano", nullptr);
    rt.RegisterScene("Calibration + Notefall", nullptr);
    rt.LoadSceneImmediate("Startup");
    // Counted before a manager exists, so the test does not depend on listeners that are there
    // already.
    const size_t before = rt.sceneLoaded.ListenerCount();
    auto& first = rt.CreateObject("GameManager").AddComponent<GameManager>();
    rt.CreateObject("GameManager 2").AddComponent<GameManager>();
    EXPECT_EQ(rt.sceneLoaded.ListenerCount(), before + 1);
    rt.Frame(0.02);
    // The frame after Destroy gives the removal time to happen before the listeners are counted
    // again.
    rt.Destroy(&first.gameObject());
    rt.Frame(0.02);
    EXPECT_EQ(rt.sceneLoaded.ListenerCount(), before);
    rt.LoadScene("Calibration + Notefall");  // nobody listens: a destroyed manager is never reached
    rt.Frame(0.02);
    EXPECT_EQ(rt.ActiveScene().name(), "Calibration + Notefall");
}

}  // namespace
