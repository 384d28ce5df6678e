/*
 * Asks the physics world to reconsider colliders: Refresh uses the given collider's own world,
 * while the others pass this object's transform to the current world. Without a world nothing
 * happens.
 */
#include "engine/physics/ColliderGroup.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void ColliderGroup::Refresh(Collider& collider) {
    if (PhysicsWorld* w = collider.world()) w->Reconsider(collider);
}

void ColliderGroup::RefreshAll() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ReconsiderChildren(transform(), true);
}

void ColliderGroup::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ReconsiderChildren(transform(), false);
}

void ColliderGroup::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ReconsiderChildren(transform(), false);
}

}  // namespace engine
