/*
 * Gives the scene builders plain objects and single-colour materials; a meshed object is an empty
 * one with a mesh filter and a renderer added.
 */
#include "app/scenes/SceneContent.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace scenes {

engine::MaterialPtr FlatMaterial(const std::string& name, engine::Color color) {
    auto m = std::make_shared<engine::Material>(name);
    // The colour is stored under two property names, so a shader that reads either one finds it.
    m->SetColor("Base_Color", color);
    m->SetColor("_Color", color);
    return m;
}

engine::SceneObject& EmptyObject(const std::string& name, engine::Transform* parent, engine::Vector3 localPosition) {
    engine::SceneObject& o = engine::Runtime::Current().CreateObject(name, parent);
    o.transform().localPosition = localPosition;
    return o;
}

engine::SceneObject& MeshObject(const std::string& name, engine::Transform* parent, engine::MeshPtr mesh,
                                engine::MaterialPtr material, engine::Vector3 localPosition) {
    engine::SceneObject& o = EmptyObject(name, parent, localPosition);
    // Mesh and material arrive by value and are moved on, which saves copying the shared pointers
    // again.
    o.AddComponent<engine::MeshFilter>().mesh = std::move(mesh);
    o.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(material));
    return o;
}

}  // namespace scenes
