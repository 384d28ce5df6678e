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

    // An empty rect (a widget scaled to nothing) contains no point.
    [[nodiscard]] bool Contains(Vector2 p) const {
        return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    [[nodiscard]] Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const ScreenRect&) const = default;
};

// The mapping of a layout space to the screen: a scale and an offset per axis. A rect's local
// scale (a pop-in tween, a hidden popup at scale 0) scales it and its children about its pivot.
struct UiAffine {
    float sx = 1, sy = 1, ox = 0, oy = 0;

    [[nodiscard]] ScreenRect Apply(const ScreenRect& r) const {
        ScreenRect out{r.x * sx + ox, r.y * sy + oy, r.width * sx, r.height * sy};
        if (out.width < 0) out = {out.x + out.width, out.y, -out.width, out.height};
        if (out.height < 0) out = {out.x, out.y + out.height, out.width, -out.height};
        return out;
    }
    // This mapping after a scale by (kx, ky) about the point (px, py).
    [[nodiscard]] UiAffine ScaledAbout(float px, float py, float kx, float ky) const {
        return {sx * kx, sy * ky, sx * (px - kx * px) + ox, sy * (py - ky * py) + oy};
    }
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

    // The rectangle on a screen of the given size, through the chain of parent rects and scales.
    [[nodiscard]] ScreenRect ScreenRectOn(float screenWidth, float screenHeight) const;
    // The rectangle inside a given parent rectangle, before any scale.
    [[nodiscard]] ScreenRect RectIn(const ScreenRect& parent) const;
    // Lays the rect out in its parent's layout space (`parentRect`, mapped to the screen by
    // `parentToScreen`): `rect` in that space and `toScreen`, the mapping of this rect's own
    // layout space (its children's) to the screen. The rect on the screen is toScreen.Apply(rect).
    void Layout(const ScreenRect& parentRect, const UiAffine& parentToScreen, ScreenRect& rect,
                UiAffine& toScreen) const;
    // The same, through the chain of parent rects on a screen of the given size.
    void LayoutOn(float screenWidth, float screenHeight, ScreenRect& rect, UiAffine& toScreen) const;
    // The rectangle in its parent's layout space (the units its size and position are in).
    [[nodiscard]] ScreenRect LayoutRectOn(float screenWidth, float screenHeight) const;
};

}  // namespace engine
