#pragma once
// Adaptive tempo of the training styles. So far it receives the counts of bars on screen.
#include "engine/core/Component.h"

class TrainingMode : public engine::Component {
public:
    static inline engine::Ref<TrainingMode> instance;

    int numOf_Tiles_On_BottomGrid = 0;
    int numOf_Tiles_On_WholeGrid = 0;

    void Awake() override {
        if (!instance) instance = this;
    }
    void TilesOnBottomGrid(int num) { numOf_Tiles_On_BottomGrid = num; }
    void TilesOnWholeGrid(int num) { numOf_Tiles_On_WholeGrid = num; }
};
