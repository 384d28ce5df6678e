/*
 * Stores the choices of the mode pages in the game manager and reports them as events. Game_Mode
 * belongs before Game_Style, because the style event carries the mode stored by then.
 * SendEventToAmplitude clears all three choices and sends its event directly, without the
 * StoreSong sender.
 */
#include "app/play/SurfaceEvent.h"

#include "app/core/session/GameManager.h"
#include "app/services/AmplitudeController.h"
#include "app/services/StoreSong.h"
#include "engine/log/Log.h"

StoreSong* SurfaceEvent::Sender() {
    // The reference found here is kept, so later calls skip the lookup; null is returned when
    // there is none.
    if (!storeSong) storeSong = StoreSong::instance;
    if (!storeSong) engine::Log::Warning("SurfaceEvent : no song events sender; the choice is not reported");
    return storeSong.Get();
}

void SurfaceEvent::Game_Mode(const std::string& mode) {
    if (GameManager* gm = GameManager::Instance()) {
        if (mode == "ScreenPiano") {
            gm->gameMode = GameMode::ScreenPiano;
            gm->style = Style::Performance;
            gm->gameDiff = GameDiff::Idle;
        } else if (mode == "RealPiano") {
            gm->gameMode = GameMode::RealPiano;  // the style is chosen on the next page
        }
    }
    // A mode string matching neither branch leaves the manager unchanged but is still reported.
    if (StoreSong* s = Sender()) s->GameMode_EventCall(mode);
}

void SurfaceEvent::Game_Style(const std::string& style) {
    GameManager* gm = GameManager::Instance();
    if (gm) {
        if (style == "Easy") {
            gm->style = Style::Training;
            gm->gameDiff = GameDiff::Easy;
        } else if (style == "Medium") {
            gm->style = Style::Training;
            gm->gameDiff = GameDiff::Medium;
        } else if (style == "Performance") {
            gm->style = Style::Performance;
            gm->gameDiff = GameDiff::Real;
        }
    }
    // Without a game manager the event carries the Idle mode.
    const int mode = static_cast<int>(gm ? gm->gameMode : GameMode::Idle);
    if (StoreSong* s = Sender()) s->GameStyle_EventCall(style, mode);
}

void SurfaceEvent::SendEventToAmplitude(const std::string& e) {
    engine::Log::Info(gameObject().name);
    if (GameManager* gm = GameManager::Instance()) {
        gm->gameMode = GameMode::Idle;
        gm->style = Style::Idle;
        gm->gameDiff = GameDiff::Idle;
    }
    AmplitudeController::SendEvent(e);
}
