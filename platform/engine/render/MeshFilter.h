#pragma once
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh an object draws.
class MeshFilter : public Component {
public:
    MeshPtr mesh;
};

}  // namespace engine
