#pragma once
// A four-step tempo choice read from a slider: 50, 75, 100 or 125 %.
#include <array>

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

class SmartTraining : public engine::Component {
public:
    engine::Ref<engine::Slider> dynamicDifficultySlider;
    std::array<float, 4> tempoValues{0.5f, 0.75f, 1.0f, 1.25f};
    float CurrentTempoValue = 0;

    void Update() override { ChangeTempoWithSlider(); }

    // The tempo of the step nearest to slider value x 3 (halves to even).
    void ChangeTempoWithSlider();
};
