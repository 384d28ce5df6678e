/*
 * Composes world frames down a parent chain. Of climbs to the root and applies Child on the way
 * back, so each frame builds on its parent's finished one. Child renormalises the rotation before
 * AxesOf, whose formulas hold only for unit quaternions.
 */
#include "engine/physics/TransformFrame.h"

#include <cmath>

namespace engine {
Quaternion TransformFrame::Unit(Quaternion q) {
    float m2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Lengths under 1e-8 count as no rotation, which also keeps the division below from blowing
    // up.
    if (m2 < 1e-16f) return Quaternion::Identity();
    float inv = 1.0f / std::sqrt(m2);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

void TransformFrame::AxesOf(Quaternion q, Vector3 (&axes)[3], bool& axisAligned) {
    axisAligned = IsIdentity(q);
    if (axisAligned) {
        axes[0] = Vector3::Right();
        axes[1] = Vector3::Up();
        axes[2] = Vector3::Forward();
        return;
    }
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    axes[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    axes[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    axes[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
}

TransformFrame TransformFrame::Child(const Transform& child) const {
    TransformFrame f;
    f.matrix = matrix * Matrix4x4::TRS(child.localPosition, child.localRotation, child.localScale);
    f.rotation = Unit(rotation * child.localRotation);
    AxesOf(f.rotation, f.axes, f.axisAligned);
    // Per component, ignoring rotation: shear from a turned child under uneven scale shows only in
    // the matrix.
    f.lossyScale = Vector3::Scale(lossyScale, child.localScale);
    return f;
}

TransformFrame TransformFrame::Of(const Transform* transform) {
    if (!transform) return {};
    return Of(transform->parent()).Child(*transform);
}

}  // namespace engine
