// The loader scene of the on-screen piano: held-back load, fill over the loading time, switch
// only once the fill is complete.
#include <gtest/gtest.h>

#include "app/core/session/GameManager.h"
#include "app/scenes/AsyncScreenPianoScene.h"
#include "app/scenes/SceneList.h"
#include "app/ui/AsyncLoader.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenSystem.h"
#include "tests/app/ui/NavigationTestHost.h"

namespace {

// The build's scene list with empty scenes, except the loader scene.
class LoaderHost {
  public:
    // Registers the scenes in the order of the build list, because the order decides the build
    // index and the loader asks for the play scene by index 27. Without the play scene that load
    // has no target. The closing frame starts the navigation controller, which fills its scene
    // table only then.
    explicit LoaderHost(scenes::AsyncScreenPianoSettings settings, bool withPlayScene = true) {
        rt.AddSystem(&tweens);
        for (std::string_view name : scenes::kBuildScenes) {
            if (name == scenes::kAsyncScreenPianoScene)
                scenes::RegisterAsyncScreenPiano(rt, settings);
            else if (name != scenes::kScreenPianoScene || withPlayScene)
                rt.RegisterScene(std::string(name), nullptr);
        }
        rt.LoadSceneImmediate(scenes::kStartupScene);
        game = &rt.CreateObject("GameManager").AddComponent<GameManager>();
        rt.CreateObject("NavigationController").AddComponent<NavigationController>();
        rt.Frame(1.0 / 60);
    }
    // Members are destroyed in reverse order, so the tween system goes before the runtime, which
    // must not keep a pointer to it.
    ~LoaderHost() { rt.RemoveSystem(&tweens); }

    engine::Runtime rt;
    engine::TweenSystem tweens;
    GameManager* game = nullptr;
};

TEST(AsyncLoaderTest, SwitchesToThePlaySceneOnlyAfterTheLoadingTime) {
    struct Case {
        float loadingTime;
        double frame;
    };
    for (const Case c : {Case{1.5f, 1.0 / 60}, Case{1.5f, 1.0 / 25}, Case{0.5f, 0.1}, Case{2.0f, 1.0 / 144}}) {
        SCOPED_TRACE(testing::Message() << c.loadingTime << " s at " << c.frame << " s a frame");
        scenes::AsyncScreenPianoSettings settings;
        settings.loadingTime = c.loadingTime;
        LoaderHost host(settings);
        ASSERT_TRUE(host.rt.LoadScene(scenes::kAsyncScreenPianoScene));
        // The requested scene becomes active with this frame, so the loading time is measured from
        // here.
        host.rt.Frame(c.frame);
        ASSERT_EQ(host.rt.ActiveScene().name(), scenes::kAsyncScreenPianoScene);
        const double shown = engine::Time::time;
        AsyncLoader* loader = host.rt.FindObjectOfType<AsyncLoader>();
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(loader->operation, nullptr);
        EXPECT_EQ(loader->operation->sceneIndex(), 27);
        EXPECT_EQ(host.game->gameMode, GameMode::ScreenPiano);
        // Kept apart from the loader, which disappears with its scene; the finished state is read
        // after the switch.
        auto op = loader->operation;
        // The 10 s limit turns a load that never completes into a failed check instead of an
        // endless loop.
        while (host.rt.ActiveScene().name() == scenes::kAsyncScreenPianoScene && engine::Time::time - shown < 10) {
            EXPECT_FALSE(op->isDone());
            host.rt.Frame(c.frame);
        }
        const double switched = engine::Time::time - shown;
        EXPECT_EQ(host.rt.ActiveScene().name(), scenes::kScreenPianoScene);
        EXPECT_EQ(host.rt.ActiveScene().buildIndex(), 27);
        EXPECT_TRUE(op->isDone());
        EXPECT_GE(switched, c.loadingTime - 1e-6);
        // One frame of slack because the fill can complete between two frames, and one because the
        // switch follows in the next frame. For 1.5 s at 1/25 s a frame the limit is 1.58 s.
        EXPECT_LE(switched, c.loadingTime + 2 * c.frame + 1e-6);
    }
}

TEST(AsyncLoaderTest, SliderFillsAlongTheEase) {
    scenes::AsyncScreenPianoSettings settings;
    settings.loadingTime = 1.0f;
    settings.ease = engine::Ease::InQuad;
    LoaderHost host(settings);
    host.rt.LoadScene(scenes::kAsyncScreenPianoScene);
    host.rt.Frame(0.1);  // the scene starts, and the fill takes its first step with this frame
    engine::Image* slider = host.rt.FindObjectOfType<AsyncLoader>()->slider.Get();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(&slider->gameObject(), host.rt.Find("Slider"));
    // Starts at 2 because the first step is already taken. At i = 5 half the time has passed, and
    // InQuad gives 0.5² = 0.25.
    for (int i = 2; i <= 9; ++i) {
        host.rt.Frame(0.1);
        EXPECT_NEAR(slider->fillAmount, engine::EaseValue(engine::Ease::InQuad, i * 0.1f), 1e-4) << i;
        EXPECT_FALSE(host.rt.FindObjectOfType<AsyncLoader>()->operation->allowSceneActivation);
    }
    // The tenth step completes the second: the fill reaches 1 and activation is allowed, but the
    // loader scene is still there until the following frame.
    host.rt.Frame(0.1);
    EXPECT_FLOAT_EQ(slider->fillAmount, 1);
    EXPECT_TRUE(host.rt.FindObjectOfType<AsyncLoader>()->operation->allowSceneActivation);
    host.rt.Frame(0.1);
    EXPECT_EQ(host.rt.ActiveScene().name(), scenes::kScreenPianoScene);
}

TEST(AsyncLoaderTest, ALaterLoadWinsOverTheHeldBackOne) {
    LoaderHost host({});
    std::vector<std::string> loads;
    host.rt.sceneLoaded.AddListener([&](engine::Scene& s) { loads.push_back(s.name()); });
    host.rt.LoadScene(scenes::kAsyncScreenPianoScene);
    host.rt.Frame(1.0 / 60);
    auto op = host.rt.FindObjectOfType<AsyncLoader>()->operation;
    host.rt.Frame(0.5);
    NavigationController::LoadScene("dashboard");
    // Four seconds of frames give the held-back load time to come through if it were still alive.
    for (int i = 0; i < 240; ++i) host.rt.Frame(1.0 / 60);
    EXPECT_EQ(host.rt.ActiveScene().name(), "DASHBOARD");
    EXPECT_TRUE(op->superseded());
    // The play scene is missing from the list, so it was never built, not even briefly before the
    // dashboard.
    EXPECT_EQ(loads, (std::vector<std::string>{scenes::kAsyncScreenPianoScene, "DASHBOARD"}));
}

TEST(AsyncLoaderTest, WithoutASliderTheWaitStillHolds) {
    engine::Runtime rt;
    for (std::string_view name : scenes::kBuildScenes) rt.RegisterScene(std::string(name), nullptr);
    // Registers the loader's name again, now with a builder, in place of the empty scene from the
    // loop. No tween system is added and the loader gets no slider, so the wait cannot depend on
    // the fill.
    rt.RegisterScene(scenes::kAsyncScreenPianoScene, [&](engine::Scene&) {
        rt.CreateObject("Loader").AddComponent<AsyncLoader>().loadingTime = 0.5f;
    });
    rt.LoadSceneImmediate(scenes::kAsyncScreenPianoScene);
    const double shown = engine::Time::time;
    while (rt.ActiveScene().name() == scenes::kAsyncScreenPianoScene && engine::Time::time - shown < 5) rt.Frame(0.05);
    EXPECT_EQ(rt.ActiveScene().name(), scenes::kScreenPianoScene);
    EXPECT_GE(engine::Time::time - shown, 0.5 - 1e-6);
    // Three frames of 0.05 s are allowed on top of the loading time.
    EXPECT_LE(engine::Time::time - shown, 0.5 + 0.15 + 1e-6);
}

TEST(AsyncLoaderTest, ABuildWithoutThePlaySceneStaysOnTheLoader) {
    engine::LogCapture log;
    LoaderHost host({}, /*withPlayScene=*/false);
    host.rt.LoadScene(scenes::kAsyncScreenPianoScene);
    for (int i = 0; i < 200; ++i) host.rt.Frame(1.0 / 60);
    EXPECT_EQ(host.rt.ActiveScene().name(), scenes::kAsyncScreenPianoScene);
    // The refused load leaves no operation behind, and the loader has to run on without one for
    // the 200 frames.
    EXPECT_EQ(host.rt.FindObjectOfType<AsyncLoader>()->operation, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Scene with build index 27 couldn't be loaded because it has not been added to the build settings"));
}

}  // namespace
