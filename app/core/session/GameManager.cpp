#include "app/core/session/GameManager.h"

void GameManager::Awake() {
    gameMode = GameMode::Idle;
    GenericSingletonClass<GameManager>::Awake();
}

void GameManager::Start() {
    const std::string& scene = engine::Runtime::Current().ActiveScene().name();
    if (scene == "Calibration + Notefall")
        pianoType = PianoType::RealPiano;
    else if (scene == "ScreenPiano")
        pianoType = PianoType::ScreenPiano;
    else if (scene == "Calibration + Notefall Training")
        pianoType = PianoType::Training;
}
