#include "app/ui/StarSprite.h"

#include <cmath>
#include <numbers>


namespace {

constexpr int kSide = 64;

// Whether the point (x, y) (centre at 0, radius 1) lies inside the star: a point is inside when
// it is inside the inner pentagon or inside one of the five spikes.
bool InStar(float x, float y) {
    constexpr float kOuter = 1.0f, kInner = 0.42f;
    constexpr int kPoints = 10;
    // Winding test against the ten-corner outline.
    float px[kPoints], py[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        const float a = std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        const float r = i % 2 == 0 ? kOuter : kInner;
        px[i] = r * std::cos(a);
        py[i] = r * std::sin(a);
    }
    bool inside = false;
    for (int i = 0, j = kPoints - 1; i < kPoints; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    return inside;
}

}  // namespace

engine::SpritePtr StarSprite() {
    static const engine::SpritePtr sprite = [] {
        auto tex = std::make_shared<engine::Texture2D>();
        tex->width = tex->height = kSide;
        tex->rgba.assign(static_cast<size_t>(kSide) * kSide * 4, 0);
        for (int v = 0; v < kSide; ++v)
            for (int u = 0; u < kSide; ++u) {
                // Four samples a pixel smooth the edge. Rows go bottom up, as the texture's do.
                int covered = 0;
                for (int s = 0; s < 4; ++s) {
                    const float x = (static_cast<float>(u) + 0.25f + 0.5f * static_cast<float>(s % 2)) / kSide * 2 - 1;
                    const float y = (static_cast<float>(v) + 0.25f + 0.5f * static_cast<float>(s / 2)) / kSide * 2 - 1;
                    if (InStar(x / 0.98f, y / 0.98f)) ++covered;
                }
                uint8_t* p = tex->rgba.data() + (static_cast<size_t>(v) * kSide + static_cast<size_t>(u)) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(covered * 255 / 4);
            }
        return engine::Sprite::Create(tex, {0, 0, kSide, kSide}, {0.5f, 0.5f});
    }();
    return sprite;
}
