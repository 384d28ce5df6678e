#pragma once
// The build's scene list: every scene of the app, registered in build order. Entry 0 is the
// start-up scene that creates the long-lived managers and opens the first page; entry 27 is
// the on-screen piano play scene, which its loader scene loads by index.
//
// A headless host builds the whole app with:
//   engine::Runtime rt;  (plus its systems: tweens, input, physics, audio)
//   scenes::SceneListSettings settings;  settings.screenPiano.pianoSounds = ...;
//   scenes::StartApp(rt, settings);
//   while (!ApplicationQuit::Requested()) rt.Frame(dt);
// A scene registered again under its name afterwards (RegisterScene) replaces its builder and
// keeps its place in the list.
#include <array>
#include <string>
#include <string_view>

#include "app/scenes/AsyncScreenPianoScene.h"
#include "app/scenes/PersistentManagers.h"
#include "app/scenes/ScreenPianoScene.h"
#include "engine/core/Runtime.h"

namespace scenes {

inline constexpr int kScreenPianoBuildIndex = 27;

inline constexpr std::array<std::string_view, 28> kBuildScenes{
    kStartupScene,
    "DASHBOARD",
    "Calibration + Notefall",
    "Calibration + Notefall Training",
    "Video intro",
    "ToS agreement request",
    "Terms of Services",
    "Privacy Policy",
    "Age survey",
    "Age survey cancellation",
    "Piano type",
    "No piano 1 - input",
    "Choose intro song",
    "Zorvik start calibration",
    "Pre-Calibration",
    "Landing screen",
    "About Clavora Edu",
    "Login",
    "Create account",
    "Profile",
    "Setup profile 1 - avatar",
    "Setup profile 2 - user data",
    "Setup profile 3 - welcome",
    "No Internet Connection",
    "No Joystick Connection",
    kAsyncScreenPianoScene,
    "_Test Firebase",
    kScreenPianoScene,
};
static_assert(kBuildScenes[kScreenPianoBuildIndex] == std::string_view(kScreenPianoScene));

struct SceneListSettings {
    ScreenPianoSettings screenPiano;  // the play scene's piano sounds and view
    StartupSettings startup;
    AsyncScreenPianoSettings loader;
};

// Registers every scene of kBuildScenes, in that order. Pages without their own builder yet are
// placeholders (title and back button).
void RegisterSceneList(engine::Runtime& rt, const SceneListSettings& settings);

// Registers the list and opens the start-up scene now. Its managers start in the next frame,
// and the first page's load begins then; it shows from the frame after.
bool StartApp(engine::Runtime& rt, const SceneListSettings& settings);

}  // namespace scenes
