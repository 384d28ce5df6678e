/*
 * Runs one fixed start sequence over scene parts that are looked up when needed. A missing part is
 * skipped by its own null test, so the remaining steps still run.
 */
#include "app/play/GameStart.h"

#include "app/core/playback/NotefallPlayer.h"
#include "app/play/LetsClavoraCountDown.h"
#include "app/play/SettingsControl.h"
#include "app/services/StoreSong.h"
#include "app/video/YTControl.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

// Fills empty references alone, so a part bound in the scene is kept and repeated calls do no
// harm.
void GameStart::FindParts() {
    if (!_ytControl) _ytControl = YTControl::instance;
    if (!_letsClavoraCountdown) _letsClavoraCountdown = engine::Runtime::Current().FindObjectOfType<LetsClavoraCountDown>();
    if (!_storeSong) _storeSong = StoreSong::instance;
    if (!_settingsControl) _settingsControl = SettingsControl::instance;
    if (!_notefallPlayer) _notefallPlayer = NotefallPlayer::instance;
}

void GameStart::StartGame() {
    // Looked up again here because a part may have appeared since Start ran.
    FindParts();
    // Without the video control nothing would ever start the notes.
    if (!_ytControl) engine::Log::Error("GameStart : no video control in the scene; the notes will not start");
    // Both resets come before StartMusic, so that they cannot undo what the start sets going.
    if (_ytControl) _ytControl->ResetMusic();
    if (_notefallPlayer) _notefallPlayer->ResetNotefall();
    if (_ytControl) {
        _ytControl->StartMusic();
        _ytControl->enablePlayPause(true);
    }
    if (_letsClavoraCountdown) _letsClavoraCountdown->Play321UI();
    if (_storeSong) _storeSong->SendEvent();
    if (_settingsControl) _settingsControl->TrainingScreenRatio();
}
