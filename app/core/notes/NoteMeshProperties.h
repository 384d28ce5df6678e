#pragma once
// The mesh child of a falling bar: a flat quad as long as the note, and the bar's trigger
// fitted to it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"

class NoteMeshProperties : public engine::Component {
public:
    static constexpr float kWidth = 0.0236f;

    engine::Ref<engine::BoxCollider> noteCollider;
    engine::MeshPtr mesh;
    std::vector<engine::Vector3> vertices;
    std::vector<int32_t> triangles;
    std::vector<engine::Vector2> uV;
    float endvalue = 0;

    // A rectangle kWidth wide (x) and `end` long (z) at height 0.
    void CreateShape(float end);
    void UpdateMesh();
};
