#pragma once
// The engine's main loop. One Frame(dt) runs, in this order:
//   clock and systems' frame start -> scene loads that completed -> pending Starts -> physics steps (fixed 0.02 s, accumulated,
//   frame time capped; each step: FixedUpdate, then the physics systems) -> input -> Update ->
//   scheduled calls that are due -> frame tasks that are due -> tweens -> LateUpdate ->
//   deferred destroys -> end of frame.
// Tests drive Frame(dt) with a virtual clock; the shell with the real one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TaskScheduler.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this process (the most recently created one that is still alive).
    static Runtime& Current();
    static Runtime* CurrentOrNull();

    void Frame(double dt);

    // Objects. New objects belong to the active scene and are active.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Moves the object's root to the scene that survives scene loads.
    void DontDestroyOnLoad(SceneObject& object);
    [[nodiscard]] SceneObject* Find(std::string_view name) const;
    [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;
    [[nodiscard]] size_t ObjectCount() const { return objects_.size(); }

    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c->destroyed_) continue;
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (c->destroyed_) continue;
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }

    // Scenes: the build's scene list is the order of registration.
    void RegisterScene(std::string name, SceneBuilder builder);
    [[nodiscard]] int SceneIndex(std::string_view name) const;
    [[nodiscard]] int SceneCount() const { return static_cast<int>(sceneList_.size()); }
    [[nodiscard]] const std::string& SceneName(int index) const { return sceneList_.at(static_cast<size_t>(index)).name; }
    // Replaces the active scene at the start of the next frame; the later request wins.
    bool LoadScene(std::string_view name);
    // Starts a load that replaces the active scene at the start of a frame once its activation
    // is allowed; the later request wins. Null for a scene that is not in the build.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Runs after a scene has been built, with the new active scene.
    Event<Scene&> sceneLoaded;
    // Replaces the active scene now (start-up, tests).
    bool LoadSceneImmediate(std::string_view name);
    [[nodiscard]] Scene& ActiveScene() { return *activeScene_; }
    [[nodiscard]] Scene& PersistentScene() { return *persistentScene_; }

    TaskScheduler& Tasks() { return tasks_; }
    InvokeScheduler& Invokes() { return invokes_; }

    void AddSystem(RuntimeSystem* system);
    void RemoveSystem(RuntimeSystem* system);

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    void Register(Component* c, unsigned frameHooks);
    void RunPendingStarts();
    void RunPhysics();
    void ForEachLive(const std::vector<Component*>& list, void (Component::*hook)());
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* c);
    void FlushDestroys();
    void SwitchScene(int index);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    // The components with work in each phase, in registration order.
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<SceneObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;

    std::vector<SceneEntry> sceneList_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::shared_ptr<AsyncOperation> pendingLoad_;

    TaskScheduler tasks_;
    InvokeScheduler invokes_;
    std::vector<RuntimeSystem*> systems_;
    double fixedAccumulator_ = 0;
    bool frameInProgress_ = false;
    bool anyDestroyed_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
