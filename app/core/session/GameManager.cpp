/*
 * Keeps the piano type in step with the loaded scene. Start takes it from the active scene's name,
 * and a listener added in Awake by the registered instance does so at later loads. OnDestroy
 * removes that listener, which holds a pointer to this object.
 */
#include "app/core/session/GameManager.h"

void GameManager::Awake() {
    gameMode = GameMode::Idle;
    // Has to run before the check below, since it is what registers this object as the instance.
    GenericSingletonClass<GameManager>::Awake();
    // The registered instance outlives the scenes, so it follows every scene load.
    if (instance.Get() == this && !listeningTo_) {
        listeningTo_ = &engine::Runtime::Current();
        sceneLoadedToken_ =
            listeningTo_->sceneLoaded.AddListener([this](engine::Scene& scene) { TakePianoTypeFrom(scene.name()); });
    }
}

void GameManager::Start() { TakePianoTypeFrom(engine::Runtime::Current().ActiveScene().name()); }

void GameManager::OnDestroy() {
    if (listeningTo_) listeningTo_->sceneLoaded.RemoveListener(sceneLoadedToken_);
    listeningTo_ = nullptr;
}

void GameManager::TakePianoTypeFrom(std::string_view sceneName) {
    if (sceneName == "Calibration + Notefall")
        pianoType = PianoType::RealPiano;
    else if (sceneName == "ScreenPiano")
        pianoType = PianoType::ScreenPiano;
    else if (sceneName == "Calibration + Notefall Training")
        pianoType = PianoType::Training;
}
