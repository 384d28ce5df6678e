/*
 * Casts a ray against boxes rebuilt from the current transforms, so keys may move between casts
 * without being added again. Add fills the list; Raycast filters it, asks RestingBox for the box
 * of a remaining key and keeps the nearest hit.
 */
#include "app/play/KeyLayer.h"

#include <algorithm>
#include <cmath>

#include "app/play/Key.h"
#include "engine/core/SceneObject.h"

void KeyLayer::Add(Key& key) {
    auto* collider = key.GetComponent<engine::BoxCollider>();
    if (!collider) return;
    if (std::any_of(keys_.begin(), keys_.end(),
                    [&](const Entry& e) { return e.key.Get() == &key; }))
        return;
    keys_.push_back({&key, collider});
}

engine::OrientedBox KeyLayer::RestingBox(const engine::TransformFrame& parent,
                                         const engine::Transform& key,
                                         const engine::Bounds& local) {
    engine::OrientedBox box;
    // Scale and position are applied by hand and the key's rotation is left out, which keeps the
    // box still during a press.
    const engine::Vector3 p =
        key.localPosition + engine::Vector3::Scale(key.localScale, local.center);
    box.center = parent.matrix.MultiplyPoint3x4(p);
    for (int i = 0; i < 3; ++i) box.axes[i] = parent.axes[i];
    box.axisAligned = parent.axisAligned;
    const engine::Vector3 s = engine::Vector3::Scale(parent.lossyScale, key.localScale);
    // Absolute values keep the extents positive under a mirrored scale: size 2 with a combined
    // scale of -0.5 gives 0.5.
    box.halfExtents = {std::fabs(local.size.x * s.x) * 0.5f, std::fabs(local.size.y * s.y) * 0.5f,
                       std::fabs(local.size.z * s.z) * 0.5f};
    return box;
}

std::optional<engine::RaycastHit> KeyLayer::Raycast(const engine::Ray& ray, float maxDistance,
                                                    int layerMask) const {
    const engine::Ray unit{ray.origin, ray.direction.Normalized()};
    // The negated test also rejects a NaN distance, which a plain "less than zero" would let
    // through.
    if (unit.direction == engine::Vector3::Zero() || !(maxDistance >= 0)) return std::nullopt;
    frames_.NewPass();  // the keys' parents as they are now
    std::optional<engine::RaycastHit> best;
    float limit = maxDistance;
    for (const Entry& e : keys_) {
        engine::BoxCollider* c = e.collider.Get();
        if (!c || !e.key || c->isTrigger || !c->isActiveAndEnabled() || c->destroyPending())
            continue;
        const engine::SceneObject& object = c->gameObject();
        const int layer = object.layer;
        // The range test must come first, because shifting a 32-bit mask by a negative count or by
        // 32 and more is undefined.
        if (object.destroyPending() || layer < 0 || layer > 31 ||
            !((static_cast<unsigned>(layerMask) >> layer) & 1u))
            continue;
        const engine::Transform& t = object.transform();
        const engine::OrientedBox box =
            RestingBox(frames_.Get(t.parent()), t, {c->center, c->size});
        const auto entry = box.Raycast(unit, limit);
        // At equal distance the key added earlier wins.
        if (!entry || (best && entry->distance >= best->distance)) continue;
        best =
            engine::RaycastHit{c, unit.GetPoint(entry->distance), entry->distance, entry->normal};
        limit = entry->distance;
    }
    return best;
}
