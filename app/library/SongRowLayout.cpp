#include "app/library/SongRowLayout.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

void SongRowLayout::Arrange() {
    auto* row = GetComponent<engine::RectTransform>();
    if (!row) return;
    std::vector<engine::RectTransform*> items;
    float content = 0;
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        auto* rect = child->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        content += (items.empty() ? 0 : spacing) + rect->sizeDelta.x;
        items.push_back(rect);
    }
    const float width =
        row->LayoutRectOn(engine::UiLayout::ScreenWidth(), engine::UiLayout::ScreenHeight()).width;
    // A block that fits is centred under its heading; a longer one starts at the row's left
    // edge (placed by the pivot otherwise).
    float x = content <= width ? (width - content) / 2 : row->pivot.x * (width - content);
    for (engine::RectTransform* rect : items) {
        rect->anchorMin = rect->anchorMax = {0, 0.5f};
        rect->pivot = {0, 0.5f};
        rect->anchoredPosition = {x, 0};
        x += rect->sizeDelta.x + spacing;
    }
}
