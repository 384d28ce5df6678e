#pragma once
// Where a transform sits in the world, as the physics needs it: the local-to-world matrix (for
// points), the world rotation as a quaternion and as axes (for box axes) and the lossy scale (for
// box extents).
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/OrientedBox.h"
#include "engine/render/Mesh.h"

namespace engine {

struct TransformFrame {
    Matrix4x4 matrix;
    Quaternion rotation;
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    bool axisAligned = true;  // the rotation is none
    Vector3 lossyScale = Vector3::One();

    // The frame of `child`, when this is the frame of its parent.
    [[nodiscard]] TransformFrame Child(const Transform& child) const;
    // The frame of a transform through its whole parent chain; null is the world itself.
    [[nodiscard]] static TransformFrame Of(const Transform* transform);
    // The world box of a box in the local space of `t`, when this is the frame of t's parent.
    // Oriented by t's world rotation, sized by its lossy scale, as game engines place box colliders.
    [[nodiscard]] OrientedBox BoxOf(const Transform& t, const Bounds& local) const;

    // Unit quaternion and its rotation axes (the columns of its matrix); none for a zero quaternion.
    static Quaternion Unit(Quaternion q);
    static bool IsIdentity(const Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0; }
    static void AxesOf(Quaternion unit, Vector3 (&axes)[3], bool& axisAligned);
};

// Inline: the physics step runs it for every collider.
inline OrientedBox TransformFrame::BoxOf(const Transform& t, const Bounds& local) const {
    OrientedBox box;
    // Centre: through t's local placement, then the parent's matrix.
    Vector3 p = Vector3::Scale(t.localScale, local.center);
    const bool turned = !IsIdentity(t.localRotation);
    p = t.localPosition + (turned ? t.localRotation * p : p);
    const auto& m = matrix.m;
    box.center = {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                  m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                  m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
    // Axes: the parent's when the box is not turned against it (most bars), else from the
    // composed rotation.
    if (turned) {
        AxesOf(Unit(rotation * t.localRotation), box.axes, box.axisAligned);
    } else {
        box.axes[0] = axes[0];
        box.axes[1] = axes[1];
        box.axes[2] = axes[2];
        box.axisAligned = axisAligned;
    }
    Vector3 s = Vector3::Scale(lossyScale, t.localScale);
    box.halfExtents = {std::fabs(local.size.x * s.x) * 0.5f, std::fabs(local.size.y * s.y) * 0.5f,
                       std::fabs(local.size.z * s.z) * 0.5f};
    return box;
}

}  // namespace engine
