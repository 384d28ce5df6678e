#pragma once
// A text label. On a scene object in the world it is drawn at its object's position, facing
// the camera; in screen space it follows its rect.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 14;  // pixels at a 720-pixel-high view
    bool raycastTarget = true;
    // In screen space: a text wider than its rect is drawn smaller, to fit its width.
    bool shrinkToFit = false;
};

}  // namespace engine
