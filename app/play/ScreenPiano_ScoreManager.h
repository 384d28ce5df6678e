#pragma once
// Score manager of the on-screen piano. So far it holds the score total seeded from the song
// and the paused flag the clock clears.
#include "engine/core/Component.h"

class ScreenPiano_ScoreManager : public engine::Component {
public:
    static inline engine::Ref<ScreenPiano_ScoreManager> Instance;

    float TotalScore = 0;
    bool isGamePaused = false;
    float currentAccuracy = 0;

    void Awake() override {
        if (!Instance) Instance = this;
    }
};
