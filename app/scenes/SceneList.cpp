#include "app/scenes/SceneList.h"

#include "app/scenes/ChooseTutorialScene.h"
#include "app/scenes/DashboardScene.h"
#include "app/scenes/NoJoystickScene.h"
#include "app/scenes/PlaceholderScene.h"
#include "app/scenes/PrecalibrationScene.h"
#include "app/scenes/RealPianoScene.h"
#include "app/ui/AsyncLoader.h"

namespace scenes {

static_assert(AsyncLoader::kScreenPianoBuildIndex == kScreenPianoBuildIndex, "the loader loads the play scene by index");

namespace {

// Buttons of the placeholder pages, so the app can be walked from page to page.
PlaceholderPage PageFor(std::string_view sceneName) {
    PlaceholderPage page{std::string(sceneName), {}};
    if (sceneName == "DASHBOARD") {
        page.links = {{"Play", "precalibration"}, {"Profile", "profile"}, {"About", "about clavora"}};
    } else if (sceneName == "Landing screen") {
        page.links = {{"Start", "dashboard"}};
    } else if (sceneName == "Profile") {
        page.links = {{"Edit", "setup profile 1"}};
    }
    return page;
}

// The real-piano scenes share the play scene's sounds and view.
RealPianoSettings RealPianoSettingsFrom(const ScreenPianoSettings& play) {
    RealPianoSettings real;
    real.pianoSounds = play.pianoSounds;
    real.distAtStart = play.distAtStart;
    real.visibleDepth = play.visibleDepth;
    return real;
}

}  // namespace

void RegisterSceneList(engine::Runtime& rt, const SceneListSettings& settings) {
    for (std::string_view name : kBuildScenes) {
        if (name == kStartupScene)
            RegisterStartup(rt, settings.startup);
        else if (name == kAsyncScreenPianoScene)
            RegisterAsyncScreenPiano(rt, settings.loader);
        else if (name == kScreenPianoScene)
            RegisterScreenPiano(rt, settings.screenPiano);
        else if (name == kRealPianoScene)
            RegisterRealPiano(rt, RealPianoSettingsFrom(settings.screenPiano));
        else if (name == kRealPianoTrainingScene)
            RegisterRealPianoTraining(rt, RealPianoSettingsFrom(settings.screenPiano));
        else
            RegisterPlaceholder(rt, std::string(name), PageFor(name));
    }
    // The library scenes replace their placeholders, keeping their places in the list.
    RegisterDashboard(rt);
    RegisterChooseTutorial(rt);
    RegisterPrecalibration(rt);
    RegisterNoJoystick(rt);
}

bool StartApp(engine::Runtime& rt, const SceneListSettings& settings) {
    RegisterSceneList(rt, settings);
    return rt.LoadSceneImmediate(kStartupScene);
}

}  // namespace scenes
