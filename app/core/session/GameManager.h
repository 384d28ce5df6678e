#pragma once
// Application-wide play state: which play scene runs, the mode, style and difficulty, and a
// copy of the chosen song's catalogue entry.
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
    bool isScorePoppedUp = false;

    void Awake() override;
    void Start() override;
};
