/*
 * Turns attachment, activity and parent changes into component callbacks. SetActive and
 * OnParentChanged both go through RefreshActive, which recomputes activeInHierarchy_ for the
 * subtree and then calls Activate or Deactivate on the objects whose flag changed. Per-component
 * flags keep Awake from repeating and pair OnEnable with OnDisable, while Starts are queued in the
 * runtime. Attach, Activate and Deactivate need a current Runtime.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->gameObject(), out);
}

}  // namespace

bool IsLive(const Component& component) { return !component.destroyed_; }

SceneObject::SceneObject(std::string objectName, Scene* scene)
    : name(std::move(objectName)), transform_(*this), scene_(scene) {}

// Defined here because destroying components_ needs the complete Component type, which the header
// only forward-declares.
SceneObject::~SceneObject() = default;

// The component joins components_ before Reset, so its callbacks can already find it through
// GetComponent. Under an inactive object only Reset and registration happen; Awake waits for
// Activate.
void SceneObject::Attach(std::unique_ptr<Component> component, unsigned frameHooks) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    c->Reset();
    auto& rt = Runtime::Current();
    rt.Register(c, frameHooks);
    if (!activeInHierarchy_) return;
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled the component, or switched the object off and on again, in which
    // case a nested Activate has already called OnEnable.
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_ && !c->destroyed_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
    rt.pendingStarts_.emplace_back(c);
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void SceneObject::OnParentChanged() {
    Transform* p = transform_.parent();
    // An object made a root keeps its scene; one moved under a parent in another scene takes its
    // whole subtree along.
    if (p && &p->gameObject().scene() != scene_) {
        std::vector<SceneObject*> subtree;
        CollectSubtree(*this, subtree);
        for (SceneObject* o : subtree) o->scene_ = p->gameObject().scene_;
    }
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
    if (Runtime* rt = Runtime::CurrentOrNull())
        for (RuntimeSystem* s : rt->systems_) s->OnParentChanged(*this);
}

void SceneObject::RefreshActive(bool parentActive) {
    // Settle the flags of the whole subtree first, so callbacks see a consistent hierarchy.
    std::vector<SceneObject*> changed;
    struct Walker {
        std::vector<SceneObject*>& changed;
        void Walk(SceneObject& o, bool parentOn) {
            bool now = parentOn && o.activeSelf_;
            if (now != o.activeInHierarchy_) {
                o.activeInHierarchy_ = now;
                changed.push_back(&o);
            }
            for (Transform* c : o.transform_.children()) Walk(c->gameObject(), now);
        }
    } walker{changed};
    walker.Walk(*this, parentActive);
    for (SceneObject* o : changed) {
        if (o->activeInHierarchy_)
            o->Activate();
        else
            o->Deactivate();
    }
}

void SceneObject::Activate() {
    auto& rt = Runtime::Current();
    // Indexed because a callback may add components and reallocate the vector; c stays valid then,
    // as each component has its own allocation.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!activeInHierarchy_) return;  // Awake turned the object off again
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
        if (!c->started_) rt.pendingStarts_.emplace_back(c);
    }
}

void SceneObject::Deactivate() {
    auto& rt = Runtime::Current();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledCalled_) {
            // Cleared before the call, so a nested Deactivate does not call OnDisable twice.
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        rt.Tasks().StopAll(c);
    }
}

}  // namespace engine
