#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box in the object's local space. Added to an object whose MeshFilter has a mesh, it takes
// the mesh's local bounds.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}

    Vector3 center;
    Vector3 size = Vector3::One();

    [[nodiscard]] Bounds LocalBox() const override { return {center, size}; }
    void Reset() override;
};

}  // namespace engine
