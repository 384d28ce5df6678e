#pragma once
// Triangle mesh: vertices, triangle indices, texture coordinates, normals and local bounds.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 size;
    [[nodiscard]] Vector3 min() const { return center - size * 0.5f; }
    [[nodiscard]] Vector3 max() const { return center + size * 0.5f; }
};

class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    std::vector<Vector2> uv;
    std::vector<Vector3> normals;

    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    [[nodiscard]] const Bounds& bounds() const { return bounds_; }

    // An axis-aligned box centred on the origin (used for keys and zones).
    [[nodiscard]] static std::shared_ptr<Mesh> Box(Vector3 size);
    // A flat rectangle in the x-z plane from (0,0,0) to (width,0,length).
    [[nodiscard]] static std::shared_ptr<Mesh> Quad(float width, float length);

private:
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
