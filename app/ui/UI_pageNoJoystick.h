#pragma once
// The page shown when the song list cannot be loaded ("No Joystick Connection"): a retry of the
// song-list load against the same service, and the songs that come with the app, played
// offline from the embedded local cloud over the bundled content. Either way a list that
// arrives opens the page the learner left last (or the first tutorial).
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class SongListLoader;

class UI_pageNoJoystick : public engine::Component {
public:
    static constexpr const char* kMessage = "The song list cannot be loaded right now.";
    static constexpr const char* kLoading = "Loading the song list...";
    static constexpr const char* kStillNothing =
        "Still no song list. Try again, or play the songs that come with the app.";

    // Scene settings.
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Button> retryBtn;
    engine::Ref<engine::Button> offlineBtn;

    void Start() override;
    void Update() override;

    // Asks the service for the song list again, with a fresh set of recalls.
    void Retry();
    // Switches to the bundled content and loads its song list.
    void PlayOffline();

private:
    void Load();
    SongListLoader* Loader();
    bool loading_ = false;
};
