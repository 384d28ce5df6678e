#pragma once
// Screen-space placement of a widget, relative to its parent's rectangle (the screen for a
// widget without a RectTransform parent): anchors are fractions of the parent's rectangle,
// `anchoredPosition` moves the pivot from the anchor point, `sizeDelta` is the size beyond the
// anchors' span. Screen coordinates: pixels, origin at the bottom left, y up.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size, pixels

    [[nodiscard]] bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    [[nodiscard]] Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const ScreenRect&) const = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    // Fills the parent: anchors at the corners, no extra size.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }

    // The rectangle on a screen of the given size, through the chain of parent rects.
    [[nodiscard]] ScreenRect ScreenRectOn(float screenWidth, float screenHeight) const;
    // The rectangle inside a given parent rectangle.
    [[nodiscard]] ScreenRect RectIn(const ScreenRect& parent) const;
};

}  // namespace engine
