/*
 * Lets the learner retry the song list or switch to the bundled songs. Both buttons end in Load,
 * which locks them, sets loading_ and starts the SongListLoader; Update then polls that loader and
 * unlocks the page if the load fails.
 */
#include "app/ui/UI_pageNoJoystick.h"

#include "app/content/EmbeddedCloud.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/content/SongListLoader.h"
#include "engine/log/Log.h"

// Uses the loader already on this object or adds one, so callers never get null.
SongListLoader* UI_pageNoJoystick::Loader() {
    auto* loader = GetComponent<SongListLoader>();
    if (!loader) loader = &gameObject().AddComponent<SongListLoader>();
    // This page is where a failed load leads: it reports here instead of opening itself again.
    loader->failurePage.clear();
    return loader;
}

void UI_pageNoJoystick::Start() {
    (void)Loader();
    if (statusText) statusText->text = kMessage;
    if (retryBtn) retryBtn->onClick.AddListener([this] { Retry(); });
    if (offlineBtn) offlineBtn->onClick.AddListener([this] { PlayOffline(); });
}

void UI_pageNoJoystick::Update() {
    if (!loading_) return;
    const SongListLoader::State s = Loader()->state();
    // Only the two failure states are handled here.
    if (s != SongListLoader::State::Failed && s != SongListLoader::State::GaveUp) return;
    loading_ = false;
    if (statusText) statusText->text = kStillNothing;
    if (retryBtn) retryBtn->interactable = true;
    if (offlineBtn) offlineBtn->interactable = true;
}

void UI_pageNoJoystick::Retry() {
    // Guards direct calls too, as disabling the buttons stops clicks only.
    if (loading_) return;
    Load();
}

void UI_pageNoJoystick::PlayOffline() {
    if (loading_) return;
    const EmbeddedCloud::StartResult cloud = EmbeddedCloud::ServeBundledContent();
    // The local service must be up before any address changes; on failure the links stay as they
    // were and the buttons remain usable.
    if (!cloud.ok) {
        engine::Log::Warning("UI_pageNoJoystick: the bundled songs cannot be served: " + cloud.error);
        if (statusText) statusText->text = kStillNothing;
        return;
    }
    if (JoystickController* client = JoystickController::instance.Get()) client->UseServiceLinks();
    JoystickConfigs::assetStorageUrl = ExternalLinks::storageServer;
    Load();
}

void UI_pageNoJoystick::Load() {
    // A fresh attempt of the learner's: the recalls used up by the failed load are given back.
    if (JoystickController* client = JoystickController::instance.Get()) client->tempRequireSongListValueAttempts = 0;
    // Set before Begin, so that a load that fails at once is still noticed by the next Update.
    loading_ = true;
    if (statusText) statusText->text = kLoading;
    if (retryBtn) retryBtn->interactable = false;
    if (offlineBtn) offlineBtn->interactable = false;
    Loader()->Begin();
}
