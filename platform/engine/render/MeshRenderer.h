#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {

// Draws its object's mesh with a material; `enabled` (the component flag) switches it off.
class MeshRenderer : public Component {
public:
    [[nodiscard]] const MaterialPtr& material() const { return material_; }
    void SetMaterial(MaterialPtr m) {
        material_ = std::move(m);
        if (materials.empty()) materials.push_back(material_);
        else materials[0] = material_;
    }
    std::vector<MaterialPtr> materials;
    int sortingOrder = 0;  // drawn later (on top) when higher, among equal depths

    // With a clip space, only the part of the mesh on one side of a plane of that transform's
    // local space is drawn: the points p with Dot(clipNormal, p) >= clipOffset there. The plane
    // follows the transform as it moves; a destroyed transform draws the whole mesh.
    Ref<Transform> clipSpace;
    Vector3 clipNormal{0, 0, 1};
    float clipOffset = 0;

private:
    MaterialPtr material_;
};

}  // namespace engine
