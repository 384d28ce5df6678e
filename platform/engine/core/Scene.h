#pragma once
// A loaded scene: a name, its index in the build's scene list, and the objects that belong
// to it (the runtime owns the objects; a scene is their label).
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] std::vector<SceneObject*> GetRootGameObjects() const;

private:
    friend class Runtime;
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
};

}  // namespace engine
