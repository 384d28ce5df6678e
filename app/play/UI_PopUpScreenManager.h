#pragma once
// Song popup and results screen. So far it records the song time it shows and how often the
// results were opened.
#include <string>

#include "engine/core/Component.h"

class UI_PopUpScreenManager : public engine::Component {
public:
    static inline engine::Ref<UI_PopUpScreenManager> instance;

    double shownSongTime = 0;
    int resultsOpened = 0;

    void Awake() override {
        if (!instance) instance = this;
    }
    void SetSongTime();
    void Setup() { ++resultsOpened; }
};
