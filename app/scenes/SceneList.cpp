/*
 * Registers the app's scenes in one pass over kBuildScenes, whose order fixes their build indices.
 * Names with a builder of their own go to it, and the others get a placeholder made from a title
 * and links. Four pages are then registered again over their placeholders. StartApp does all this
 * before it loads the start-up scene, which has to be known by then.
 */
#include "app/scenes/SceneList.h"

#include <array>
#include <string>
#include <utility>

#include "app/scenes/ChooseTutorialScene.h"
#include "app/scenes/DashboardScene.h"
#include "app/scenes/NoJoystickScene.h"
#include "app/scenes/PlaceholderScene.h"
#include "app/scenes/PrecalibrationScene.h"
#include "app/scenes/RealPianoScene.h"
#include "app/ui/AsyncLoader.h"

namespace scenes {

// The header ties index 27 to the play scene's name and this line ties the loader to the same
// index, so reordering the list without updating both stops the build.
static_assert(AsyncLoader::kScreenPianoBuildIndex == kScreenPianoBuildIndex, "the loader loads the play scene by index");

namespace {

// The title a learner reads on a page (not the scene's name).
std::string TitleFor(std::string_view sceneName) {
    // The size is written out: a 21st entry needs it raised, or the code does not compile.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kTitles{{
        {"Pre-Calibration", "Choose how to play"},
        {"Landing screen", "Welcome to Clavora"},
        {"Video intro", "Welcome"},
        {"ToS agreement request", "Before you start"},
        {"Terms of Services", "Terms of Service"},
        {"Age survey", "How old are you?"},
        {"Age survey cancellation", "Ask a parent to help"},
        {"Piano type", "What do you play on?"},
        {"No piano 1 - input", "No piano? No problem"},
        {"Zorvik start calibration", "Set up your piano"},
        {"About Clavora Edu", "About Clavora"},
        {"Login", "Sign in"},
        {"Create account", "Create your account"},
        {"Profile", "Your profile"},
        {"Setup profile 1 - avatar", "Choose your avatar"},
        {"Setup profile 2 - user data", "About you"},
        {"Setup profile 3 - welcome", "You're all set"},
        {"No Internet Connection", "No internet connection"},
        {"No Joystick Connection", "Songs cannot be loaded"},
        {"_Test Firebase", "Diagnostics"},
    }};
    for (const auto& [scene, title] : kTitles)
        if (scene == sceneName) return std::string(title);
    // A scene without an entry shows its own name, as "Privacy Policy" does.
    return std::string(sceneName);
}

// Buttons of the placeholder pages, so the app can be walked from page to page.
PlaceholderPage PageFor(std::string_view sceneName) {
    PlaceholderPage page{TitleFor(sceneName), {}};
    if (sceneName == "DASHBOARD") {
        // Each link pairs a caption with a page key such as "precalibration", which differs from
        // the scene name "Pre-Calibration".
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
    // countdownSeconds is not taken over and keeps its default of 3. The sounds are copied, so
    // each real-piano scene holds its own list.
    RealPianoSettings real;
    real.pianoSounds = play.pianoSounds;
    real.distAtStart = play.distAtStart;
    real.visibleDepth = play.visibleDepth;
    return real;
}

}  // namespace

void RegisterSceneList(engine::Runtime& rt, const SceneListSettings& settings) {
    // Each turn must register exactly one scene; skipping a name would shift the later indices.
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
    // The result of the load goes straight back to the caller.
    return rt.LoadSceneImmediate(kStartupScene);
}

}  // namespace scenes
