#pragma once
// The long-lived managers of a run, created in the start-up scene and surviving every scene
// load: play state, navigation, popups, the learner's record, analytics and the interface
// sounds.
#include <string>
#include <vector>

#include "app/core/audio/Sound.h"
#include "engine/core/Runtime.h"

namespace scenes {

constexpr const char* kStartupScene = "Startup";

struct PersistentManagerSettings {
    std::vector<Sound> uiSounds;  // the interface sounds; empty: a short generated "clic"
    int sampleRate = 48000;       // of the generated sounds
};

struct StartupSettings {
    PersistentManagerSettings managers;
    // Scene key opened once the managers have started; empty: the song list is loaded first and
    // its arrival opens the page the learner left last (or the first tutorial).
    std::string firstPage = "dashboard";
};

// A short tick named "clic".
std::vector<Sound> GeneratedUiSounds(int sampleRate);

// Creates the managers in the active scene, each on its own object: "GameManager",
// "NavigationController", "PopupController" (a canvas with its loading panel, popup, message
// window and diagnostics text), "PreferencesManager", "AmplitudeController", "AudioManager".
void AddPersistentManagers(const PersistentManagerSettings& settings);

// The start-up scene: the managers, then the first page.
void BuildStartup(engine::Scene& scene, const StartupSettings& settings);

void RegisterStartup(engine::Runtime& rt, StartupSettings settings);

}  // namespace scenes
