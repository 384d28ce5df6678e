/*
 * Flattens the active canvases into one list of nodes with screen rects, and answers hit tests by
 * reading that list backwards. Collect filters and sorts the root canvases; Visit then walks each
 * one, handing the layout space down from parent to child. The remaining functions work only on
 * the nodes they are given. Nodes point at scene objects without owning them, so a list must not
 * outlive a change to the scene.
 */
#include "engine/ui/UiDrawOrder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A layout space: a rect in it and the space's mapping to the screen.
struct Space {
    ScreenRect rect;
    UiAffine toScreen;
};

// The space a canvas root is laid out in: its nearest RectTransform ancestor's, else the
// screen (as RectTransform::ScreenRectOn does).
Space ParentSpaceOf(const Transform& t, float w, float h) {
    for (Transform* p = t.parent(); p; p = p->parent()) {
        if (auto* rt = p->gameObject().GetComponent<RectTransform>()) {
            Space s;
            rt->LayoutOn(w, h, s.rect, s.toScreen);
            return s;
        }
    }
    return {{0, 0, w, h}, {}};
}

bool HasCanvasAbove(const Transform& t) {
    // A disabled canvas above does not count, so an enabled one below it becomes a root of its
    // own.
    for (Transform* p = t.parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

void Visit(SceneObject& object, const Space& parent, std::vector<UiNode>& out, std::vector<UiNode>& lists) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.destroyPending()) return;
    // An object without a RectTransform adds no node, and its children are laid out in its
    // parent's space.
    Space own = parent;
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        rt->Layout(parent.rect, parent.toScreen, own.rect, own.toScreen);
        // The node stores the mapped rect, while children receive the unmapped one together with
        // the mapping.
        const ScreenRect rect = own.toScreen.Apply(own.rect);
        out.push_back({&object, rect, nullptr});
        const auto* dropdown = object.GetComponent<Dropdown>();
        if (dropdown && dropdown->expanded && dropdown->isActiveAndEnabled() &&
            !dropdown->options.empty()) {
            // Three options under a dropdown 30 pixels high make a list 90 high, whose top edge is
            // the dropdown's bottom edge.
            const float height = rect.height * static_cast<float>(dropdown->options.size());
            // Kept apart from `out`, otherwise siblings visited later would be drawn over the open
            // list and take its presses.
            lists.push_back({&object, {rect.x, rect.y - height, rect.width, height}, dropdown});
        }
    }
    for (Transform* child : object.transform().children())
        Visit(child->gameObject(), own, out, lists);
}

}  // namespace

void UiDrawOrder::Collect(const Runtime& runtime, float screenWidth, float screenHeight,
                          std::vector<UiNode>& out) {
    out.clear();
    std::vector<Canvas*> canvases = Canvas::All(runtime);
    // A canvas inside another one is part of that one's hierarchy.
    std::erase_if(canvases, [](const Canvas* c) {
        return !c->isActiveAndEnabled() || c->gameObject().destroyPending() ||
               HasCanvasAbove(c->transform());
    });
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<UiNode> lists;
    for (Canvas* canvas : canvases) {
        // Emptied per canvas: a list covers its own canvas, but not the canvases sorted after it.
        lists.clear();
        SceneObject& root = canvas->gameObject();
        Visit(root, ParentSpaceOf(root.transform(), screenWidth, screenHeight), out, lists);
        out.insert(out.end(), lists.begin(), lists.end());
    }
}

bool UiDrawOrder::IsRaycastTarget(const UiNode& node) {
    if (node.optionList) return true;
    if (!node.object) return false;
    const auto* image = node.object->GetComponent<Image>();
    if (image && image->isActiveAndEnabled() && image->raycastTarget) return true;
    const auto* text = node.object->GetComponent<Text>();
    if (text && text->isActiveAndEnabled() && text->raycastTarget) return true;
    // An Image, even a disabled one, rules out the widget fallback below. Clearing raycastTarget
    // on a widget's Image therefore lets presses through, unless a Text on the same object takes
    // them.
    if (image) return false;
    const auto* widget = node.object->GetComponent<Selectable>();
    return widget && widget->isActiveAndEnabled();
}

// The result points into the caller's nodes and is valid only as long as they are.
const UiNode* UiDrawOrder::HitTest(std::span<const UiNode> nodes, Vector2 point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->rect.Contains(point) && IsRaycastTarget(*it)) return &*it;
    return nullptr;
}

ScreenRect UiDrawOrder::OptionRect(const UiNode& list, int row) {
    if (!list.optionList || list.optionList->options.empty()) return {};
    const float rowHeight = list.rect.height / static_cast<float>(list.optionList->options.size());
    // y grows upward but rows count downward: in a list at y 10, 90 high with three rows, row 0
    // starts at y 70 and row 2 at y 10.
    return {list.rect.x, list.rect.y + list.rect.height - rowHeight * static_cast<float>(row + 1),
            list.rect.width, rowHeight};
}

int UiDrawOrder::OptionAt(const UiNode& list, Vector2 point) {
    if (!list.optionList || !list.rect.Contains(point) || !(list.rect.height > 0)) return -1;
    const int rows = static_cast<int>(list.optionList->options.size());
    const float fromTop = (list.rect.y + list.rect.height - point.y) / list.rect.height;
    // In that same list a point at y 65 gives 0.39 * 3 = 1.17, so row 1. At the bottom edge the
    // product is 3, which the clamp turns into the last row, 2.
    return std::clamp(static_cast<int>(fromTop * static_cast<float>(rows)), 0, rows - 1);
}

}  // namespace engine
