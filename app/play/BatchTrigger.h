#pragma once
// A trigger zone that knows the grid's visible zone: it looks up its own zone and the scene
// object tagged "VisibleZone" (with that object's zone) when it starts.
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class BatchTrigger : public engine::Component {
public:
    static constexpr const char* kVisibleZoneTag = "VisibleZone";

    engine::Ref<engine::Collider> col;
    engine::Ref<engine::SceneObject> parentVisibleZone;
    engine::Ref<engine::Collider> visibleZone;

    void Start() override;
};
