/*
 * Writes to a text label, in each frame, the game time passed since this component woke.
 */
#pragma once
// Diagnostic label: the seconds since the scene loaded.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

class TimeValue : public engine::Component {
public:
    engine::Ref<engine::Text> label;

    void Awake() override { loadedAt_ = engine::Time::time; }
    void Update() override {
        // to_string prints six decimals, so 1.5 appears as 1.500000.
        if (label) label->text = "Time- " + std::to_string(engine::Time::time - loadedAt_);
    }

private:
    double loadedAt_ = 0;
};
