#pragma once
// Base of every behaviour attached to a scene object, with the engine's lifecycle:
// Awake when created active (or first activated), OnEnable/OnDisable, Start just before the
// component's first frame, Update each frame, FixedUpdate each physics step, LateUpdate,
// OnDestroy. Components start frame tasks and scheduled calls; both end with the component.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;

class Component : public Trackable {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    [[nodiscard]] SceneObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] const std::string& name() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    [[nodiscard]] bool isActiveAndEnabled() const;
    [[nodiscard]] bool started() const { return started_; }
    // Destroy() was called; the component goes at the end of the frame.
    [[nodiscard]] bool destroyPending() const { return destroyPending_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;

    // Frame tasks.
    TaskHandle StartTask(Task task, std::string name = {});
    // Starts a task registered under `name` (tasks that are started by name).
    TaskHandle StartTask(std::string_view name);
    void RegisterTask(std::string name, std::function<Task()> factory);
    void StopTask(std::string_view name);
    void StopTask(const TaskHandle& handle);
    void StopAllTasks();

    // Scheduled calls, identified by name for CancelInvoke / IsInvoking.
    void Invoke(std::string name, std::function<void()> fn, double delay);
    void InvokeRepeating(std::string name, std::function<void()> fn, double delay, double period);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    [[nodiscard]] bool IsInvoking(std::string_view name) const;

    // Lifecycle hooks.
    // Once, when the component is added to its object (before Awake, even on an inactive object):
    // the place to take defaults from the object's other components.
    virtual void Reset() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // Trigger reactions, delivered by the physics step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class SceneObject;
    friend class Runtime;
    friend bool IsLive(const Component&);

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered without a matching OnDisable
    bool destroyPending_ = false;
    bool destroyed_ = false;
    std::map<std::string, std::function<Task()>, std::less<>> namedTasks_;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace engine
