#pragma once
// Small builders of screen-space widgets shared by the page builders. Positions are pixels from
// the anchor point of the parent's rectangle (the screen for a canvas).
#include <string>

#include "engine/core/Runtime.h"
#include "engine/math/Vector2.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenes {

// The height every page is laid out for; a canvas scales it to the window (text sizes are
// given for it too), so pages keep their proportions from 800x600 to 3840x2160.
inline constexpr float kReferenceHeight = 720;

// A canvas filling the screen, laid out on the reference height.
engine::Canvas& CanvasObject(const std::string& name, int sortingOrder = 0);

// A child object with a rect anchored at `anchor` of its parent.
engine::RectTransform& RectObject(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                  engine::Vector2 position, engine::Vector2 size);

// A child object with a rect filling its parent.
engine::RectTransform& StretchedObject(const std::string& name, engine::Transform* parent);

engine::Image& AddImage(engine::SceneObject& object, engine::Color color);

engine::Text& LabelObject(const std::string& name, engine::Transform* parent, const std::string& text,
                          engine::Vector2 anchor, engine::Vector2 position, float fontSize = 14);

// A button with a background image and a centred label child named "Text".
engine::Button& ButtonObject(const std::string& name, engine::Transform* parent, const std::string& label,
                             engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size = {240, 56});

}  // namespace scenes
