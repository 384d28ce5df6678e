#pragma once
// Small builders shared by the scene builders: coloured materials and meshed objects.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace scenes {

engine::MaterialPtr FlatMaterial(const std::string& name, engine::Color color);

// A child object drawing `mesh` with `material`, at a local position.
engine::SceneObject& MeshObject(const std::string& name, engine::Transform* parent, engine::MeshPtr mesh,
                                engine::MaterialPtr material, engine::Vector3 localPosition = {});

// An empty child object.
engine::SceneObject& EmptyObject(const std::string& name, engine::Transform* parent,
                                 engine::Vector3 localPosition = {});

}  // namespace scenes
