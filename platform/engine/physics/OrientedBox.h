#pragma once
// A box in world space: centre, three unit axes and the half extents along them.
#include <cmath>
#include <optional>

#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

namespace engine {

struct OrientedBox {
    Vector3 center;
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 halfExtents;
    // The axes are exactly the world axes: the enclosing axis-aligned box is the box itself.
    bool axisAligned = true;

    // Half size of the axis-aligned box that encloses this one.
    [[nodiscard]] Vector3 AabbExtents() const {
        if (axisAligned) return halfExtents;
        const Vector3& h = halfExtents;
        return {std::fabs(axes[0].x) * h.x + std::fabs(axes[1].x) * h.y + std::fabs(axes[2].x) * h.z,
                std::fabs(axes[0].y) * h.x + std::fabs(axes[1].y) * h.y + std::fabs(axes[2].y) * h.z,
                std::fabs(axes[0].z) * h.x + std::fabs(axes[1].z) * h.y + std::fabs(axes[2].z) * h.z};
    }
    [[nodiscard]] Bounds Aabb() const;
    [[nodiscard]] bool Contains(Vector3 point) const;

    // True when the boxes overlap (touching counts): the enclosing boxes first, then, unless both
    // are axis-aligned, the separating-axis test over the 15 candidate axes.
    [[nodiscard]] static bool Overlap(const OrientedBox& a, const OrientedBox& b);
    // The separating-axis test alone.
    [[nodiscard]] static bool SeparatingAxisOverlap(const OrientedBox& a, const OrientedBox& b);

    struct RayEntry {
        float distance;
        Vector3 normal;  // outward normal of the face the ray enters through
    };
    // Where a ray (unit direction) enters the box within maxDistance. A ray that starts inside the
    // box does not hit it, as in game engines.
    [[nodiscard]] std::optional<RayEntry> Raycast(const Ray& ray, float maxDistance) const;
};

}  // namespace engine
