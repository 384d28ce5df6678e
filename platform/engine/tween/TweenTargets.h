#pragma once
// Reading and writing the animated value of each kind of tween whose target is an engine
// object (transform, image, material). Float tweens run user code and are handled by the
// TweenSystem itself.
#include "engine/tween/TweenState.h"

namespace engine {

class TweenTargets {
  public:
    // False once the target (or the linked object) is gone.
    [[nodiscard]] static bool Alive(const TweenState& s);
    // Stores the target's current value as the start.
    static void TakeStart(TweenState& s);
    // Writes the value at eased progress `k` (which may leave 0..1 on overshooting curves).
    static void Apply(const TweenState& s, float k);
    // Writes exactly the end value.
    static void ApplyEnd(const TweenState& s);
};

}  // namespace engine
