#pragma once
// Converts pointer positions from the window to the engine's screen convention: pixels of the
// drawable (which a high-DPI window has more of than window points), origin at the bottom left,
// y up. A mouse position names the centre of the drawable pixel under it, the point the renderer
// samples, so a ray through a click passes through what is drawn under the cursor. Positions
// outside the window (a drag the window captured) map the same way, past the edges.
#include <algorithm>
#include <cmath>

#include "engine/math/Vector2.h"

namespace desktop {

struct ScreenMapping {
    int windowWidth = 1;  // window points
    int windowHeight = 1;
    int drawableWidth = 1;  // pixels
    int drawableHeight = 1;

    // A mouse position in window points (origin top left, y down).
    [[nodiscard]] engine::Vector2 FromWindow(float x, float y) const {
        const float px = std::floor(x * ScaleX()) + 0.5f;
        const float py = std::floor(y * ScaleY()) + 0.5f;
        return {px, static_cast<float>(drawableHeight) - py};
    }

    // A touch position normalised to the window (0..1 each way, origin top left).
    [[nodiscard]] engine::Vector2 FromNormalized(float nx, float ny) const {
        return {nx * static_cast<float>(drawableWidth),
                (1.0f - ny) * static_cast<float>(drawableHeight)};
    }

    [[nodiscard]] float ScaleX() const {
        return static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, windowWidth));
    }
    [[nodiscard]] float ScaleY() const {
        return static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, windowHeight));
    }
};

}  // namespace desktop
