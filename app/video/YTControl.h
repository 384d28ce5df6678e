#pragma once
// Lesson-video controller of a play scene. So far it records where the grid follow asks the
// video screen to go.
#include "engine/core/Component.h"

class YTControl : public engine::Component {
public:
    static inline engine::Ref<YTControl> instance;

    double cameraX = 0;     // the last value asked for
    int cameraXCalls = 0;   // how often it was asked

    void Awake() override {
        if (!instance) instance = this;
    }
    void SetYTtoCameraX(double val);
};
