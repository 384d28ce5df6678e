#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

ScreenRect RectTransform::RectIn(const ScreenRect& parent) const {
    const float ax0 = parent.x + parent.width * anchorMin.x;
    const float ay0 = parent.y + parent.height * anchorMin.y;
    const float ax1 = parent.x + parent.width * anchorMax.x;
    const float ay1 = parent.y + parent.height * anchorMax.y;
    const float w = (ax1 - ax0) + sizeDelta.x;
    const float h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchors' reference point (between the anchors, by the pivot) moved
    // by the anchored position.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

ScreenRect RectTransform::ScreenRectOn(float screenWidth, float screenHeight) const {
    ScreenRect parentRect{0, 0, screenWidth, screenHeight};
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (auto* rt = p->gameObject().GetComponent<RectTransform>()) {
            parentRect = rt->ScreenRectOn(screenWidth, screenHeight);
            break;
        }
    }
    return RectIn(parentRect);
}

}  // namespace engine
