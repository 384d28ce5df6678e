/*
 * Recomputes the row from scratch in each LateUpdate, so children that were added, hidden or
 * resized are picked up without any notice. Arrange measures the active children, works out how
 * many to show, brings `first` into range and then places them. The buttons connected in Start
 * call Scroll, which shifts `first` and leaves the range check to Arrange.
 */
#include "app/library/SongRowLayout.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

void SongRowLayout::Start() {
    // The listeners hold a Ref, so a button that outlives this component calls nothing.
    engine::Ref<SongRowLayout> self(this);
    if (scrollBack) scrollBack->onClick.AddListener([self] {
        if (self) self->Scroll(-1);
    });
    if (scrollOn) scrollOn->onClick.AddListener([self] {
        if (self) self->Scroll(1);
    });
}

void SongRowLayout::Scroll(int items) {
    first += items;
    Arrange();
}

void SongRowLayout::Arrange() {
    auto* row = GetComponent<engine::RectTransform>();
    if (!row) return;
    std::vector<engine::RectTransform*> items;
    float content = 0;
    for (engine::Transform* child : transform().children()) {
        engine::SceneObject& o = child->gameObject();
        if (!o.activeSelf()) continue;
        if ((scrollBack && &o == &scrollBack->gameObject()) || (scrollOn && &o == &scrollOn->gameObject())) continue;
        auto* rect = o.GetComponent<engine::RectTransform>();
        if (!rect) continue;
        content += (items.empty() ? 0 : spacing) + rect->sizeDelta.x;
        items.push_back(rect);
    }
    count_ = static_cast<int>(items.size());
    const float width =
        row->LayoutRectOn(engine::UiLayout::ScreenWidth(), engine::UiLayout::ScreenHeight()).width;
    const bool fits = content <= width;
    // How many fit from the first shown on (at least one).
    int fitting = count_;
    // Three items 160 wide with gaps of 24 need 528 pixels. In a row of 400 two of them fit (344),
    // so `first` may be 0 or 1. An item wider than the whole row is still shown, alone.
    if (!fits) {
        float used = 0;
        fitting = 0;
        for (engine::RectTransform* rect : items) {
            const float next = used + (fitting ? spacing : 0) + rect->sizeDelta.x;
            if (next > width && fitting > 0) break;
            used = next;
            ++fitting;
        }
    }
    first = fits ? 0 : std::clamp(first, 0, std::max(0, count_ - fitting));
    shown_ = fitting;
    float x = fits ? (width - content) / 2 : 0;
    for (int i = 0; i < count_; ++i) {
        engine::RectTransform* rect = items[static_cast<size_t>(i)];
        // With anchor and pivot at the left middle, x is the distance from the row's left edge to
        // the item's left edge.
        rect->anchorMin = rect->anchorMax = {0, 0.5f};
        rect->pivot = {0, 0.5f};
        const bool shown = i >= first && i < first + fitting;
        // Scaled instead of deactivated: an inactive child is skipped above and would drop out of
        // the count on the next pass.
        rect->transform().localScale = shown ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 1};
        if (!shown) continue;
        rect->anchoredPosition = {x, 0};
        x += rect->sizeDelta.x + spacing;
    }
    if (scrollBack) {
        scrollBack->gameObject().SetActive(!fits);
        scrollBack->interactable = first > 0;
    }
    if (scrollOn) {
        scrollOn->gameObject().SetActive(!fits);
        scrollOn->interactable = first + fitting < count_;
    }
}
