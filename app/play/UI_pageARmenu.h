#pragma once
// In-play menu of the play scenes. So far it records what the playback asks it to show.
#include "engine/core/Component.h"

class UI_pageARmenu : public engine::Component {
public:
    static inline engine::Ref<UI_pageARmenu> instance;

    bool isPlayShown = false;     // the pause button shows (play running)
    bool isReplayPopupShown = false;
    float chosenTempo = 1;
    int submenuClosures = 0;

    void Awake() override {
        if (!instance) instance = this;
    }
    void ToggleIsPlay(bool val) { isPlayShown = val; }
    void ChooseTempo(float tpo) { chosenTempo = tpo; }
    void TogglePopupReplay(bool val) { isReplayPopupShown = val; }
    void CloseAllSubmenus() { ++submenuClosures; }
};
