#include "engine/physics/TransformFrame.h"

#include <cmath>

namespace engine {

TransformFrame TransformFrame::Child(const Transform& child) const {
    TransformFrame f;
    f.matrix = matrix * Matrix4x4::TRS(child.localPosition, child.localRotation, child.localScale);
    f.rotation = (rotation * child.localRotation).Normalized();
    f.lossyScale = Vector3::Scale(lossyScale, child.localScale);
    return f;
}

TransformFrame TransformFrame::Of(const Transform* transform) {
    if (!transform) return {};
    return Of(transform->parent()).Child(*transform);
}

OrientedBox TransformFrame::BoxOf(const Transform& t, const Bounds& local) const {
    OrientedBox box;
    // Centre: through t's local placement, then the parent's matrix.
    Vector3 p = t.localPosition + t.localRotation * Vector3::Scale(t.localScale, local.center);
    const auto& m = matrix.m;
    box.center = {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                  m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                  m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
    Quaternion q = (rotation * t.localRotation).Normalized();
    if (q.x == 0 && q.y == 0 && q.z == 0) {
        box.axisAligned = true;  // the default axes are the world axes
    } else {
        box.axisAligned = false;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        box.axes[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
        box.axes[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
        box.axes[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    }
    Vector3 s = Vector3::Scale(lossyScale, t.localScale);
    box.halfExtents = {std::fabs(local.size.x * s.x) * 0.5f, std::fabs(local.size.y * s.y) * 0.5f,
                       std::fabs(local.size.z * s.z) * 0.5f};
    return box;
}

}  // namespace engine
