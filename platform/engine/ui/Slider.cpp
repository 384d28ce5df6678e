/*
 * Turns a pointer's horizontal place on the rect into a value; press and drag share MoveTo, which
 * ends in SetValue.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

float Slider::Clamp(float v) const {
    // std::clamp needs ordered bounds: with minimum 5 and maximum 2 the result is 5.
    float c = std::clamp(v, minValue, std::max(minValue, maxValue));
    return wholeNumbers ? std::round(c) : c;
}

void Slider::MoveTo(const PointerEventData& e) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const ScreenRect r = rt->ScreenRectOn(UiLayout::ScreenWidth(), UiLayout::ScreenHeight());
    if (!(r.width > 0)) return;  // also a NaN size: the value must stay a number
    // With the rect at x 100 and 200 wide, a pointer at 150 gives 0.25; past either end it stays
    // there.
    const float t = std::clamp((e.position.x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // Moved first, so press listeners already read the new value.
    MoveTo(e);
    onPointerDown.Invoke();
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) MoveTo(e);
}

void Slider::OnPointerUp(const PointerEventData&) {
    if (IsInteractable()) onPointerUp.Invoke();
}

}  // namespace engine
