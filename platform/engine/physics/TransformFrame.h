#pragma once
// Where a transform sits in the world, as the physics needs it: the local-to-world matrix (for
// points), the world rotation (for box axes) and the lossy scale (for box extents).
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/OrientedBox.h"
#include "engine/render/Mesh.h"

namespace engine {

struct TransformFrame {
    Matrix4x4 matrix;
    Quaternion rotation;
    Vector3 lossyScale = Vector3::One();

    // The frame of `child`, when this is the frame of its parent.
    [[nodiscard]] TransformFrame Child(const Transform& child) const;
    // The frame of a transform through its whole parent chain; null is the world itself.
    [[nodiscard]] static TransformFrame Of(const Transform* transform);
    // The world box of a box in the local space of `t`, when this is the frame of t's parent.
    // Oriented by t's world rotation, sized by its lossy scale, as game engines place box colliders.
    [[nodiscard]] OrientedBox BoxOf(const Transform& t, const Bounds& local) const;
};

}  // namespace engine
