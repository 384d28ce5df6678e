#pragma once
// The touch surface of the on-screen piano: the box colliders of its keys, and the ray cast of a
// finger against them alone (a few dozen boxes, however many bars the physics world holds). A
// key is met in its resting shape: a press tilts the key as it is drawn, but a finger that has
// not moved keeps meeting the key it pressed, whatever the tilt.
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FrameCache.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TransformFrame.h"
#include "engine/render/Camera.h"

class Key;

class KeyLayer {
  public:
    // Adds the key with its box collider; a key without one cannot be touched. Adding a key
    // twice changes nothing.
    void Add(Key& key);
    void Clear() { keys_.clear(); }
    [[nodiscard]] size_t Count() const { return keys_.size(); }

    // The nearest key the ray meets within maxDistance, among the keys whose collider is enabled
    // on an active object in a layer of layerMask. A ray that starts inside a key does not hit it.
    [[nodiscard]] std::optional<engine::RaycastHit> Raycast(
        const engine::Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
        int layerMask = ~0) const;

    // The world box of the key's collider with the key untilted (its local rotation none).
    [[nodiscard]] static engine::OrientedBox RestingBox(const engine::TransformFrame& parent,
                                                        const engine::Transform& key,
                                                        const engine::Bounds& local);

  private:
    struct Entry {
        engine::Ref<Key> key;
        engine::Ref<engine::BoxCollider> collider;
    };
    std::vector<Entry> keys_;
    mutable engine::FrameCache frames_;
};
