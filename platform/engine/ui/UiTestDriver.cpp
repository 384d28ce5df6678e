/*
 * Plays one finger against the laid-out UI. PointIn turns a fraction of a widget's rect into a
 * screen point, IsReachable asks UiEventSystem what lies there, and Click and Drag queue touches
 * and run frames. Widgets react only while a frame runs, not when a touch is queued.
 */
#include "engine/ui/UiTestDriver.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"

namespace engine {

std::optional<Vector2> UiTestDriver::PointIn(const Component& widget, Vector2 fraction) {
    const auto* rt = widget.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    const ScreenRect r = rt->ScreenRectOn(UiLayout::ScreenWidth(), UiLayout::ScreenHeight());
    // For a rect at 100, 200 sized 80 by 40, the centre is 140, 220.
    return Vector2{r.x + r.width * fraction.x, r.y + r.height * fraction.y};
}

bool UiTestDriver::IsReachable(const Component& widget) {
    const std::optional<Vector2> centre = CenterOf(widget);
    if (!centre) return false;
    // A widget that takes pointers itself must be the one a press goes to; a plain picture
    // must be (or hold) the top-most target.
    if (dynamic_cast<const PointerHandler*>(&widget)) {
        const Component* handler = UiEventSystem::HandlerAt(*centre);
        // Compared by object, since another handler on the same object may be the one found.
        return handler && &handler->gameObject() == &widget.gameObject();
    }
    const SceneObject* hit = UiEventSystem::Raycast(*centre);
    return hit && hit->transform().IsChildOf(widget.gameObject().transform());
}

bool UiTestDriver::Click(Runtime& runtime, const Component& widget, double dt) {
    if (!IsReachable(widget)) return false;
    PressAt(*CenterOf(widget));
    Release();
    runtime.Frame(dt);
    runtime.Frame(dt);
    return true;
}

void UiTestDriver::Drag(Runtime& runtime, Vector2 from, Vector2 to, int steps, double dt) {
    // At least one step, which also keeps the division below valid.
    steps = std::max(1, steps);
    PressAt(from);
    runtime.Frame(dt);
    for (int i = 1; i <= steps; ++i) {
        // Four steps give 0.25, 0.5, 0.75 and 1, so the last move lands on `to`; with press and
        // release that makes six frames.
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        MoveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        runtime.Frame(dt);
    }
    Release();
    runtime.Frame(dt);
}

}  // namespace engine
