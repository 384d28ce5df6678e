/*
 * Places the local shape in world space for queries, and ties registration with a physics world to
 * enabling, disabling and destruction.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TransformFrame.h"

namespace engine {

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

OrientedBox Collider::WorldBox() const {
    const Transform& t = transform();
    return TransformFrame::Of(t.parent()).BoxOf(t, LocalBox());
}

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    // A unit direction makes the hit distance a world-space length; a zero direction hits nothing.
    Ray unit{ray.origin, ray.direction.Normalized()};
    if (unit.direction == Vector3::Zero()) return std::nullopt;
    auto entry = WorldBox().Raycast(unit, maxDistance);
    if (!entry) return std::nullopt;
    return RaycastHit{const_cast<Collider*>(this), unit.GetPoint(entry->distance), entry->distance, entry->normal};
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
    // Leaves the world it joined, which need not be the current one.
    if (world_) world_->Unregister(*this);
}

}  // namespace engine
