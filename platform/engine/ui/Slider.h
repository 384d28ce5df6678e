#pragma once
// A slider: a value between a minimum and a maximum. A press or drag on it moves the value to
// the pointer's place along its rect (left = minimum); listeners hear every change.
#include <algorithm>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;
    UiEvent<> onPointerDown, onPointerUp;

    [[nodiscard]] float value() const { return value_; }
    [[nodiscard]] float normalizedValue() const {
        return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
    }
    void SetValue(float v) {
        const float next = Clamp(v);
        if (next == value_) return;
        value_ = next;
        onValueChanged.Invoke(value_);
    }
    void SetValueWithoutNotify(float v) { value_ = Clamp(v); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    [[nodiscard]] float Clamp(float v) const;
    void MoveTo(const PointerEventData& e);
    float value_ = 0;
};

}  // namespace engine
