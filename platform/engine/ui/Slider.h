#pragma once
// A slider: a value between a minimum and a maximum.
#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;

    [[nodiscard]] float value() const { return value_; }
    void SetValue(float v) { value_ = std::clamp(v, minValue, std::max(minValue, maxValue)); }

private:
    float value_ = 0;
};

}  // namespace engine
