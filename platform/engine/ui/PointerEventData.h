#pragma once
// One pointer's event as widgets receive it: which pointer (touch id, or -1 for the mouse),
// where it is now and where it went down, in screen pixels (origin bottom left).
#include "engine/math/Vector2.h"

namespace engine {

struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
};

// Widgets that react to pointers implement the calls they need. The UI pass sends down, drag
// and up to the widget that took the press, and click when the pointer comes up over it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace engine
