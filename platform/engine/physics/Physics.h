#pragma once
// Ray casts against the current physics world.
#include <limits>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct Physics {
    // False when there is no current world or the ray hits nothing.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = ~0, bool hitTriggers = false) {
        PhysicsWorld* world = PhysicsWorld::Current();
        if (!world) return false;
        auto result = world->Raycast(ray, maxDistance, layerMask, hitTriggers);
        if (!result) return false;
        hit = *result;
        return true;
    }
    static bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = ~0, bool hitTriggers = false) {
        RaycastHit hit;
        return Raycast(ray, hit, maxDistance, layerMask, hitTriggers);
    }
};

}  // namespace engine
