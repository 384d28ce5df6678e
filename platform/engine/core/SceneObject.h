/*
 * Combines a transform, an active state and a list of owned components into one node of the scene
 * tree. AddComponent works out the type's frame hooks at compile time and hands the component to
 * Attach, which registers it with the runtime. The lookup templates match by dynamic_cast, so
 * asking for a base class also finds derived components, and they move through the tree by way of
 * the transforms.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a transform and the components it owns.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

// False once a component has been destroyed (its object may live on).
bool IsLive(const Component& component);

// Which per-frame hooks a component type declares (itself or through a base other than
// Component), so the runtime only walks the components that have work in each phase.
enum FrameHook : unsigned { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };

// &T::Update has the type of the class that declares the member, so an inherited one still reads
// as Component's. A type declaring Update and LateUpdate yields 1 | 4 = 5. Each hook must be
// accessible and not overloaded in T, or the decltype does not compile.
template <class T>
constexpr unsigned FrameHooksOf() {
    unsigned hooks = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
    return hooks;
}

class SceneObject : public Trackable {
public:
    explicit SceneObject(std::string name, Scene* scene);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }
    [[nodiscard]] Scene& scene() const { return *scene_; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }
    [[nodiscard]] bool destroyPending() const { return destroyPending_; }

    // On an active object Awake has run by the time this returns, and OnEnable too if the
    // component is enabled, so values they need must come in through args.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), FrameHooksOf<T>());
        return ref;
    }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(*c)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(*c)) out.push_back(t);
        return out;
    }
    // Depth first, this object before its children. Without includeInactive an inactive object
    // ends the search of its branch, since everything below it is inactive too.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Starts with this object itself and ignores the active flags.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    // Unlike the lookups above, this list is not filtered by IsLive.
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component, unsigned frameHooks);
    void OnParentChanged();
    void RefreshActive(bool parentActive);
    void Activate();
    void Deactivate();

    Transform transform_;
    Scene* scene_;
    bool activeSelf_ = true;
    // Combines activeSelf_ with the parent's activeInHierarchy_; RefreshActive recomputes it when
    // either changes.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    // Declared after transform_, so components are destroyed while the transform still exists.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
