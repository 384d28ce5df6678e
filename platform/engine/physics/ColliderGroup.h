#pragma once
// Marks an object whose children's colliders move only with it, as the bars of a song move with
// their container. The physics step then tests the object's motion once instead of recomputing
// every child's box: each step it computes the boxes of the children that can reach a trigger
// and no others. Trigger calls are the same as without the group.
//
// The promise: a child's local position, rotation, scale and layer and its collider's shape and
// trigger flag stay as they were at the first physics step after the collider joined. Code that changes
// them calls Refresh (for one collider or all). Debug builds check the promise every step and
// stop with the name of the first collider that broke it. Trigger colliders among the children
// are tested as any collider is.
#include "engine/core/Component.h"

namespace engine {

class Collider;

class ColliderGroup : public Component {
public:
    // The collider's placement is read again at the next physics step.
    static void Refresh(Collider& collider);
    // Every child's placement is read again at the next physics step.
    void RefreshAll();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
