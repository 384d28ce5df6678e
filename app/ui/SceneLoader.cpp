/*
 * Loads scenes by build name and records a switch to the on-screen piano. LoadThisScene expects
 * "ScreenPiano", not the navigation key "screen piano".
 */
#include "app/ui/SceneLoader.h"

#include "app/core/session/GameManager.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"

void SceneLoader::LoadThisScene(const std::string& val) { (void)engine::Runtime::Current().LoadScene(val); }

void SceneLoader::SendAmp(const std::string& type) {
    sdk::EventProperties props;
    props.Set("Calibration Step", type);
    AmplitudeController::SendAmpEvent("Switched_ScreenPiano", props);
    // The event is sent even when there is no GameManager to switch.
    if (GameManager* gm = GameManager::Instance()) gm->gameMode = GameMode::ScreenPiano;
}
