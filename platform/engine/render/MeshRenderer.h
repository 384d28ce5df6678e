#pragma once
#include <vector>

#include "engine/core/Component.h"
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

private:
    MaterialPtr material_;
};

}  // namespace engine
