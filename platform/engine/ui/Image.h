#pragma once
// A UI image: colour, sprite and a fill amount (0..1) for progress bars and radial fills.
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

class Image : public Component {
public:
    Color color;
    SpritePtr sprite;
    float fillAmount = 1;
};

}  // namespace engine
