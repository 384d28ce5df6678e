#pragma once
// The simpler results popup of the real-piano scenes: it reports that the song finished when
// it opens, and what the learner chose on its replay and menu buttons.
#include <cstdint>
#include <string>

#include "app/core/session/PianoSong.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class UI_RealPianoPopUpScreen : public engine::Component {
  public:
    engine::Ref<engine::Button> _replayBtn, _menuBtn;
    Joystick::PianoSong currentSong;

    void OnEnable() override;
    void Start() override;

    void handleReplayBtnClick() { SendAmpEvent("Replay song Button Click"); }
    void handleMenuBtnClick() { SendAmpEvent("MainMenu Button Click"); }
    // The event `eventName` with the song's properties and the game mode.
    void SendAmpEvent(const std::string& eventName) const;

  private:
    uint64_t replayToken_ = 0, menuToken_ = 0;
    engine::Ref<engine::Button> replayListened_, menuListened_;
};
