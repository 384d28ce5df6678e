#pragma once
// The average-speed display of the real-piano scenes: shows the average playback speed and
// opens the results.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class RealPiano_ScoreManager : public engine::Component {
public:
    static inline engine::Ref<RealPiano_ScoreManager> instance;

    float avgSpeed = 0;
    engine::Ref<engine::Text> avgSpeedText;
    engine::Ref<engine::Image> fillImage;
    float transitionTime = 1.5f;

    void Awake() override {
        if (!instance) instance = this;
    }
    void CalculateAverageSpeed(int _speedCount, float speed);

private:
    engine::Task FillTowards(float target);
};
