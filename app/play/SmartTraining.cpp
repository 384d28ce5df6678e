#include "app/play/SmartTraining.h"

#include <algorithm>
#include <cmath>

void SmartTraining::ChangeTempoWithSlider() {
    if (!dynamicDifficultySlider) return;
    // nearbyint rounds halves to even in the default rounding mode.
    const float step = std::nearbyint(dynamicDifficultySlider->value() * 3);
    if (!std::isfinite(step)) return;
    // A slider whose range reaches past 0..1 stays on the outer steps.
    const float last = static_cast<float>(tempoValues.size() - 1);
    CurrentTempoValue = tempoValues[static_cast<size_t>(std::clamp(step, 0.0f, last))];
}
