#pragma once
// A floating accuracy label that rises with the accuracy.
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

class MovingAccuracy : public engine::Component {
public:
    engine::Ref<engine::Text> movingAcuuracyTxt;
    float upperBound = 0;
    float lowerBound = 0;
    float percentageValue = 0;
    engine::Vector2 pos;

    void Update() override;
};
