#pragma once
// Application-wide play state: which play scene runs, the mode, style and difficulty, and a
// copy of the chosen song's catalogue entry.
#include <string_view>

#include "app/core/session/GameEnums.h"
#include "app/core/session/GenericSingletonClass.h"
#include "app/core/session/PianoSong.h"

class GameManager : public GenericSingletonClass<GameManager> {
public:
    PianoType pianoType = PianoType::ScreenPiano;
    GameMode gameMode = GameMode::Idle;
    Style style = Style::Idle;
    GameDiff gameDiff = GameDiff::Idle;
    Joystick::PianoSong CurrentSelectedSong;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The play scenes name the piano type; any other scene leaves it as it is.
    void TakePianoTypeFrom(std::string_view sceneName);

    engine::Runtime* listeningTo_ = nullptr;
    engine::Event<engine::Scene&>::Token sceneLoadedToken_ = 0;
};
