/*
 * Derives a mesh's bounds and normals from its vertices and triangles, and builds ready-made boxes
 * and quads. The vertex arrays are public and nothing tracks edits to them, so code that changes
 * them has to call both Recalculate methods again; Box and Quad do so before they return.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    uv.clear();
    normals.clear();
    bounds_ = {};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_ = {(lo + hi) * 0.5f, hi - lo};
}

// Sums the unnormalized cross products of the faces around each vertex, so larger triangles weigh
// more, and normalizes at the end.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::Zero());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        // A negative index turns into a huge size_t here, so the upper-bound check below rejects
        // it too.
        auto a = static_cast<size_t>(triangles[t]), b = static_cast<size_t>(triangles[t + 1]),
             c = static_cast<size_t>(triangles[t + 2]);
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = n.Normalized();
}

MeshPtr Mesh::Box(Vector3 s) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = s * 0.5f;
    const Vector3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                          {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    m->vertices.assign(std::begin(c), std::end(c));
    // The faces share eight corners, so each vertex normal blends three sides.
    m->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                    3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    m->uv.assign(8, Vector2{});
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

MeshPtr Mesh::Quad(float width, float length) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {0, 0, length}, {width, 0, 0}, {width, 0, length}};
    // Wound to face up for positive sizes: (0,0,length) x (width,0,0) points along +y.
    m->triangles = {0, 1, 2, 1, 3, 2};
    m->uv = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

}  // namespace engine
