/*
 * Copies a widget's position between its transform and its rect. Awake takes it from the rect
 * once; from then on the transform leads, and Sync writes its x and y back, keeping z out of it.
 */
#include "app/library/RectFollowsTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

void RectFollowsTransform::Awake() {
    // Starts where the rect was placed.
    if (auto* rect = GetComponent<engine::RectTransform>())
        transform().localPosition = {rect->anchoredPosition.x, rect->anchoredPosition.y,
                                     transform().localPosition.z};
}

void RectFollowsTransform::MoveTo(engine::Vector2 position) {
    transform().localPosition = {position.x, position.y, transform().localPosition.z};
    // Updates the rect at once instead of waiting for the next LateUpdate.
    Sync();
}

void RectFollowsTransform::Sync() {
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        const engine::Vector3 p = transform().localPosition;
        rect->anchoredPosition = {p.x, p.y};
    }
}
