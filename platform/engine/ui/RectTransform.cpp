/*
 * Computes where a widget lies on the screen from its anchors, pivot and size, through the chain
 * of parent rectangles. Rectangles stay in unscaled layout units, while scales gather in a
 * separate mapping that is passed down to children and applied to a rectangle at the end.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"

namespace engine {

ScreenRect RectTransform::RectIn(const ScreenRect& parent) const {
    const float ax0 = parent.x + parent.width * anchorMin.x;
    const float ay0 = parent.y + parent.height * anchorMin.y;
    const float ax1 = parent.x + parent.width * anchorMax.x;
    const float ay1 = parent.y + parent.height * anchorMax.y;
    // Anchors 0 and 1 on a parent 800 wide with sizeDelta -20 give 780; equal anchors leave
    // sizeDelta as the whole width.
    const float w = (ax1 - ax0) + sizeDelta.x;
    const float h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchors' reference point (between the anchors, by the pivot) moved
    // by the anchored position.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void RectTransform::Layout(const ScreenRect& parentRect, const UiAffine& parentToScreen, ScreenRect& rect,
                           UiAffine& toScreen) const {
    UiAffine toParent = parentToScreen;
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    if (canvas && canvas->referenceHeight > 0 && parentRect.height > 0) {
        // Laid out on the reference screen, then scaled about the parent's corner to fill it.
        const float k = parentRect.height / canvas->referenceHeight;
        // A 1920 by 1080 parent with referenceHeight 540 gives k = 2, so the layout happens in 960
        // by 540 and the mapping doubles it.
        rect = RectIn({parentRect.x, parentRect.y, parentRect.width / k, parentRect.height / k});
        toParent = parentToScreen.ScaledAbout(parentRect.x, parentRect.y, k, k);
    } else {
        rect = RectIn(parentRect);
    }
    const Vector3 scale = transform().localScale;
    // The local scale goes into the mapping, not into rect, so children inherit it. Scaling about
    // the pivot keeps that point fixed on the screen.
    toScreen = scale.x == 1 && scale.y == 1
                   ? toParent
                   : toParent.ScaledAbout(rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y,
                                          scale.x, scale.y);
}

ScreenRect RectTransform::LayoutRectOn(float screenWidth, float screenHeight) const {
    ScreenRect rect;
    UiAffine toScreen;
    LayoutOn(screenWidth, screenHeight, rect, toScreen);
    return rect;
}

void RectTransform::LayoutOn(float screenWidth, float screenHeight, ScreenRect& rect, UiAffine& toScreen) const {
    ScreenRect parentRect{0, 0, screenWidth, screenHeight};
    UiAffine parentToScreen;
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        // Ancestors without a RectTransform are skipped. The nearest one that has it resolves its
        // own parents by recursion, so the walk stops there.
        if (auto* rt = p->gameObject().GetComponent<RectTransform>()) {
            rt->LayoutOn(screenWidth, screenHeight, parentRect, parentToScreen);
            break;
        }
    }
    Layout(parentRect, parentToScreen, rect, toScreen);
}

ScreenRect RectTransform::ScreenRectOn(float screenWidth, float screenHeight) const {
    ScreenRect rect;
    UiAffine toScreen;
    LayoutOn(screenWidth, screenHeight, rect, toScreen);
    return toScreen.Apply(rect);
}

}  // namespace engine
