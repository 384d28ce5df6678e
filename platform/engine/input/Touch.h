#pragma once
// One finger on the screen as reported for the current frame. Positions are screen pixels with
// the origin at the bottom left; deltaPosition is the movement since the previous frame.
#include "engine/render/Sprite.h"  // Vector2

namespace engine {

enum class TouchPhase {
    Began,       // the finger went down this frame
    Moved,       // held and moved since the previous frame
    Stationary,  // held without moving
    Ended,       // lifted; reported for one frame, then gone
    Canceled,    // taken away by the system (focus lost, too many fingers); one frame, then gone
};

struct Touch {
    int fingerId = -1;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Canceled;

    bool operator==(const Touch&) const = default;
};

}  // namespace engine
