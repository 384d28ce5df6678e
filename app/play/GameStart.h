#pragma once
// The play-start sequence of a play scene, bound to its start control: resets video and notes,
// starts the music (which starts the notes after the count-in and the notes delay), enables
// play/pause, runs the 3-2-1 count-in, reports the song start and places the video screen.
#include "engine/core/Component.h"

class YTControl;
class LetsClavoraCountDown;
class StoreSong;
class SettingsControl;
class NotefallPlayer;

class GameStart : public engine::Component {
public:
    // The scene's parts; any left unset is taken from the scene when the component starts.
    engine::Ref<YTControl> _ytControl;
    engine::Ref<LetsClavoraCountDown> _letsClavoraCountdown;
    engine::Ref<StoreSong> _storeSong;
    engine::Ref<SettingsControl> _settingsControl;
    engine::Ref<NotefallPlayer> _notefallPlayer;

    void Start() override { FindParts(); }

    void StartGame();

private:
    void FindParts();
};
