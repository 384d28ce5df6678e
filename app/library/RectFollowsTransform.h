#pragma once
// Screen widgets are placed by their RectTransform, tweens move transforms: this keeps a
// widget's anchored position on its transform's local x and y, so a panel or marker that a
// TweenUI moves also moves on screen. Widgets that are tween targets carry it too, so their
// transform says where they are.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

class RectFollowsTransform : public engine::Component {
  public:
    // Places the widget: both its transform and its rect.
    void MoveTo(engine::Vector2 position);

    void Awake() override;
    void LateUpdate() override { Sync(); }
    void Sync();
};
