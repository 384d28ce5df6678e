/*
 * Builds the start-up scene from stored settings: registration keeps a builder function, which
 * creates the managers and then a start page object that receives the first page's key. The
 * interface sounds are taken from the settings or, when none are given, synthesised as a single
 * decaying sine tick.
 */
#include "app/scenes/PersistentManagers.h"

#include <cmath>
#include <numbers>

#include "app/account/PreferencesManager.h"
#include "app/content/CheckAtStart.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/content/SongListLoader.h"
#include "app/core/audio/AudioManager.h"
#include "app/core/session/GameManager.h"
#include "app/scenes/PopupContent.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/NavigationController.h"
#include "app/ui/StartPage.h"

namespace scenes {

std::vector<Sound> GeneratedUiSounds(int sampleRate) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->sampleRate = sampleRate;
    clip->channels = 1;
    // Integer division: 48000 gives 1200 samples, while a rate below 40 gives an empty clip.
    const int n = sampleRate / 40;  // 25 ms
    clip->samples.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // The decay brings the level from 0.3 down to about 0.003 at 25 ms (e^-4.5 is about
        // 0.011), so the tick ends without an audible cut.
        clip->samples[static_cast<size_t>(i)] =
            0.3f * std::exp(-t * 180.0f) * std::sin(2 * std::numbers::pi_v<float> * 2000.0f * t);
    }
    Sound click;
    click.name = "clic";
    click.clip = clip;
    return {click};
}

void AddPersistentManagers(const PersistentManagerSettings& settings) {
    auto& rt = engine::Runtime::Current();
    rt.CreateObject("GameManager").AddComponent<GameManager>();
    rt.CreateObject("NavigationController").AddComponent<NavigationController>();
    AddPopupController();
    rt.CreateObject("PreferencesManager").AddComponent<PreferencesManager>();
    rt.CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
    // Remote content: the client and the store first, then the start-up check that uses them.
    rt.CreateObject("JoystickController").AddComponent<JoystickController>();
    rt.CreateObject("JoystickConfigs").AddComponent<JoystickConfigs>();
    rt.CreateObject("CheckAtStart").AddComponent<CheckAtStart>();
    // A given list replaces the generated tick entirely, and the sample rate then has no effect.
    rt.CreateObject("AudioManager").AddComponent<AudioManager>().sounds =
        settings.uiSounds.empty() ? GeneratedUiSounds(settings.sampleRate) : settings.uiSounds;
}

void BuildStartup(engine::Scene&, const StartupSettings& settings) {
    AddPersistentManagers(settings.managers);
    // Created after the navigation controller, so it starts after the scene table is filled.
    engine::SceneObject& start = engine::Runtime::Current().CreateObject("StartPage");
    // The loader goes on the object before the start page and only when no page is named; the
    // start page then gets the empty key.
    if (settings.firstPage.empty()) start.AddComponent<SongListLoader>();
    start.AddComponent<StartPage>().sceneKey = settings.firstPage;
}

// The settings are captured by value because the builder runs after this call has returned.
void RegisterStartup(engine::Runtime& rt, StartupSettings settings) {
    rt.RegisterScene(kStartupScene, [settings](engine::Scene& scene) { BuildStartup(scene, settings); });
}

}  // namespace scenes
