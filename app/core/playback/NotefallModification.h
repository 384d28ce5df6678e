#pragma once
// Tempo indicator: a filled bar and one of four marks for the speeds 0.5, 0.75, 1 and 1.25.
#include <array>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class NotefallModification : public engine::Component {
public:
    static inline engine::Ref<NotefallModification> instance;

    engine::Ref<engine::Image> tempoSlider;
    std::array<engine::Ref<engine::SceneObject>, 4> tempoPercentage;

    void Awake() override;
    void ModifyTempo(float val);
};
