#pragma once
// A UI image: colour, sprite and a fill amount (0..1) for progress bars and radial fills.
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"

namespace engine {

class Image : public Component {
public:
    Color color;
    SpritePtr sprite;
    float fillAmount = 1;
    bool raycastTarget = true;  // takes pointer events for the widget it belongs to
};

}  // namespace engine
