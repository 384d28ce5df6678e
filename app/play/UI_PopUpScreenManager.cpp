#include "app/play/UI_PopUpScreenManager.h"

#include "app/core/session/GameManager.h"

void UI_PopUpScreenManager::SetSongTime() {
    if (GameManager* gm = GameManager::Instance()) shownSongTime = gm->CurrentSelectedSong.timeTotal;
}
