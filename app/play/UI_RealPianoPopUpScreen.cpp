/*
 * Reports a results popup to analytics: opening it copies the selected song, Start hooks both
 * buttons, and opening and clicks alike go through SendAmpEvent, which reads the song from that
 * copy.
 */
#include "app/play/UI_RealPianoPopUpScreen.h"

#include "app/core/session/GameManager.h"
#include "app/services/AmplitudeController.h"

namespace {

// Replaces this popup's own earlier handler on `button` (the scene's bindings stay).
void Listen(const engine::Ref<engine::Button>& button, engine::Ref<engine::Button>& listened,
            uint64_t& token, std::function<void()> handler) {
    // The token belongs to the button that issued it, so the old handler goes before `listened`
    // moves on; calling Start twice leaves one handler, not two.
    if (listened) listened->onClick.RemoveListener(token);
    listened = button;
    if (button) token = button->onClick.AddListener(std::move(handler));
}

}  // namespace

void UI_RealPianoPopUpScreen::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) currentSong = gm->CurrentSelectedSong;
    SendAmpEvent("Song Finished PopUp");
}

void UI_RealPianoPopUpScreen::Start() {
    Listen(_replayBtn, replayListened_, replayToken_, [this] { handleReplayBtnClick(); });
    Listen(_menuBtn, menuListened_, menuToken_, [this] { handleMenuBtnClick(); });
}

void UI_RealPianoPopUpScreen::SendAmpEvent(const std::string& eventName) const {
    GameManager* gm = GameManager::Instance();
    sdk::EventProperties p;
    p.Set("artist", currentSong.artist);
    p.Set("event_type", eventName);
    p.Set("genre", currentSong.category_id);
    p.Set("name", currentSong.title);
    p.Set("song_id", currentSong.id);
    p.Set("youtube_link", currentSong.youtube_link);
    // Without a GameManager the mode falls back to Idle.
    p.Set("game_mode", std::string(ToString(gm ? gm->gameMode : GameMode::Idle)));
    AmplitudeController::SendAmpEvent(eventName, p);
}
