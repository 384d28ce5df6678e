#pragma once
// A picture cut from a texture: the region used and its pivot (0..1 in both axes).
#include <memory>

#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

class Sprite {
public:
    static std::shared_ptr<Sprite> Create(Texture2DPtr texture, Rect rect, Vector2 pivot) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        return s;
    }

    Texture2DPtr texture;
    Rect rect;
    Vector2 pivot;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
