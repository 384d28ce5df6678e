/*
 * Fits the box to the bounds of the MeshFilter's mesh, leaving it unchanged when there are no
 * vertices.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void BoxCollider::Reset() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->vertices.empty()) return;
    const Bounds& b = filter->mesh->bounds();
    center = b.center;
    size = b.size;
}

}  // namespace engine
