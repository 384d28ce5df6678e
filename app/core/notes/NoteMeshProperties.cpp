#include "app/core/notes/NoteMeshProperties.h"

#include "engine/render/MeshFilter.h"

void NoteMeshProperties::CreateShape(float end) {
    endvalue = end;
    vertices = {{0, 0, 0}, {0, 0, end}, {kWidth, 0, 0}, {kWidth, 0, end}};
    triangles = {0, 1, 2, 1, 3, 2};
    uV = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    UpdateMesh();
}

void NoteMeshProperties::UpdateMesh() {
    if (!mesh) mesh = std::make_shared<engine::Mesh>();
    mesh->Clear();
    mesh->vertices = vertices;
    mesh->uv = uV;
    mesh->triangles = triangles;
    mesh->RecalculateBounds();
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->mesh = mesh;
    // The bar's trigger spans the mesh along z (a box fitted to the mesh's bounds, as a
    // collider added to the mesh object would take them); its x and y stay as set.
    if (noteCollider) {
        const engine::Bounds& b = mesh->bounds();
        noteCollider->center.z = b.center.z;
        noteCollider->size.z = b.size.z;
    }
    mesh->RecalculateNormals();
}
