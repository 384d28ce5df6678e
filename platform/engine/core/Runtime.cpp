/*
 * Owns the scene objects and drives them through each frame: clock, scene switch, Start, physics,
 * input, Update, scheduled calls, tasks, tweens, LateUpdate, then destruction. Destroy only marks
 * and queues; DestroyNow and DestroyComponentNow deliver the closing hooks, and FlushDestroys
 * frees the memory once the raw-pointer lists no longer name the dead. Scene loads wait in
 * pendingLoad_ until a frame starts, except for LoadSceneImmediate, which switches at once.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// The constructor saves the previous value and the destructor restores it, so nested runtimes must
// end in reverse order of creation.
Runtime* g_current = nullptr;

// Lists a parent before its children, which is also the order in which DestroyNow runs their
// closing hooks.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->gameObject(), out);
}

}  // namespace

// Searches the current Runtime's objects, so the result is empty when no Runtime is alive.
std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> roots;
    if (Runtime* rt = Runtime::CurrentOrNull()) {
        for (auto& o : rt->objects_)
            if (&o->scene() == this && !o->transform().parent() && !o->destroyPending()) roots.push_back(o.get());
    }
    return roots;
}

Runtime::Runtime()
    : activeScene_(std::make_unique<Scene>("Untitled", -1)),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    previous_ = g_current;
    g_current = this;
    Time::Reset();
}

Runtime::~Runtime() {
    // Everything ends as at application quit: OnDisable, then OnDestroy.
    systems_.clear();
    // With systems_ already empty, DestroyNow tells no system about these objects. Roots already
    // marked are left out because FlushDestroys ends them from the queue.
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->destroyPending_) roots.push_back(o.get());
    for (SceneObject* r : roots) DestroyNow(r);
    FlushDestroys();
    // These lists hold raw pointers to components that the objects own, so they are emptied before
    // the objects are freed.
    components_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    lateUpdaters_.clear();
    objects_.clear();
    g_current = previous_;
}

Runtime& Runtime::Current() {
    CLAVORA_ASSERT(g_current, "Runtime::Current() called while no Runtime is alive");
    return *g_current;
}
Runtime* Runtime::CurrentOrNull() { return g_current; }

SceneObject& Runtime::CreateObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, so one created under a persistent object outlives scene
    // switches too.
    Scene* scene = parent ? &parent->gameObject().scene() : activeScene_.get();
    objects_.push_back(std::make_unique<SceneObject>(std::move(name), scene));
    SceneObject& o = *objects_.back();
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

// Each bit of frameHooks puts the component on one per-frame list; ForEachLive never visits it for
// hooks whose bit is missing.
void Runtime::Register(Component* c, unsigned frameHooks) {
    components_.push_back(c);
    if (frameHooks & kHookUpdate) updaters_.push_back(c);
    if (frameHooks & kHookFixedUpdate) fixedUpdaters_.push_back(c);
    if (frameHooks & kHookLateUpdate) lateUpdaters_.push_back(c);
}

void Runtime::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(*object, subtree);
    // The whole subtree is marked at once, so Find skips it from now on, but only its top is
    // queued: DestroyNow collects the subtree again when it runs.
    for (SceneObject* o : subtree) o->destroyPending_ = true;
    pendingDestroyObjects_.push_back(object);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroyPending_ || component->destroyed_) return;
    component->destroyPending_ = true;
    pendingDestroyComponents_.push_back(component);
}

void Runtime::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    // Only hooks that have a counterpart are delivered: OnDisable after an OnEnable, OnDestroy
    // after an Awake.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    // Stopped after the hooks, so that tasks and calls started inside OnDisable or OnDestroy end
    // as well.
    tasks_.StopAll(c);
    invokes_.CancelAll(c);
    c->destroyed_ = true;
    anyDestroyed_ = true;
}

// Delivers the closing hooks but frees nothing; the objects stay in memory until FlushDestroys
// sweeps them.
void Runtime::DestroyNow(SceneObject* object) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(*object, subtree);
    anyDestroyed_ = true;
    for (SceneObject* o : subtree) {
        o->destroyPending_ = true;
        for (RuntimeSystem* s : systems_) s->OnObjectDestroyed(*o);
        // Walked by index, with the size read again each time, so a component added by a hook is
        // also ended and doesn't break the loop.
        for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponentNow(o->components_[i].get());
    }
}

void Runtime::FlushDestroys() {
    // Destroys requested by OnDestroy handlers are carried out in the same pass.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        // The queue is moved out first because the hooks may add new requests to it; the outer
        // loop picks those up.
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (Component* c : comps) DestroyComponentNow(c);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (SceneObject* o : objs) DestroyNow(o);
    }
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    auto gone = [](Component* c) { return c->destroyed_; };
    // The raw pointers go first: testing destroyed_ needs the components still in memory.
    std::erase_if(components_, gone);
    std::erase_if(updaters_, gone);
    std::erase_if(fixedUpdaters_, gone);
    std::erase_if(lateUpdaters_, gone);
    // Free destroyed components of surviving objects, then the destroyed objects themselves.
    for (auto& o : objects_) {
        // A dying object keeps its components until it is freed as a whole.
        if (o->destroyPending_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    // Children before parents, so a parent's transform never outlives the bookkeeping of its children.
    std::vector<std::unique_ptr<SceneObject>> dead;
    for (auto& o : objects_)
        if (o->destroyPending_) dead.push_back(std::move(o));
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
    // Unhook the dead from their parents in one pass per parent (many bars under one container
    // die together), then free them.
    std::vector<Transform*> parents;
    for (auto& o : dead) {
        Transform* p = o->transform().parent_;
        // Parents that are dying too need no unhooking, as their child lists are cleared below.
        if (p && !p->gameObject().destroyPending_) parents.push_back(p);
    }
    // Sorting brings equal pointers together for unique: 50 dead children of one container leave
    // one entry, so its child list is filtered once, not 50 times.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents)
        std::erase_if(p->children_, [](Transform* c) { return c->gameObject().destroyPending_; });
    for (auto& o : dead) {
        o->transform().parent_ = nullptr;
        // A live object parented under a dying one after its destroy was asked becomes a root.
        for (Transform* c : o->transform().children_)
            if (!c->gameObject().destroyPending_) c->parent_ = nullptr;
        o->transform().children_.clear();
    }
    // Freed only after every link is cut, since the loop above still reads destroyPending_ from
    // children that may be dead themselves.
    dead.clear();
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
    // The whole tree moves, even when a child is passed in. SwitchScene picks roots by their
    // scene, so these are passed over.
    Transform* root = object.transform().root();
    std::vector<SceneObject*> subtree;
    CollectSubtree(root->gameObject(), subtree);
    for (SceneObject* o : subtree) o->scene_ = persistentScene_.get();
}

// Scans in creation order and returns the first match, so the oldest live object wins when names
// repeat.
SceneObject* Runtime::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy() && !o->destroyPending_) return o.get();
    return nullptr;
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) return o.get();
    return nullptr;
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& e : sceneList_) {
        if (e.name == name) {
            // Replaced in place, so the scene keeps its build index.
            e.builder = std::move(builder);
            return;
        }
    }
    sceneList_.push_back({std::move(name), std::move(builder)});
}

int Runtime::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i].name == name) return static_cast<int>(i);
    return -1;
}

// True means that the request was accepted; the switch itself happens at the start of a later
// Frame.
bool Runtime::LoadScene(std::string_view name) { return LoadSceneAsync(name) != nullptr; }

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(std::string_view name) {
    int index = SceneIndex(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    if (pendingLoad_) {
        pendingLoad_->superseded_ = true;
        // Marked done as well, so code that polls isDone() on the older load stops waiting;
        // superseded() tells the two endings apart.
        pendingLoad_->done_ = true;
    }
    // The constructor is private and only Runtime is a friend, which rules out make_shared.
    pendingLoad_ = std::shared_ptr<AsyncOperation>(new AsyncOperation(buildIndex));
    return pendingLoad_;
}

// Goes through LoadSceneAsync so that an older pending load is superseded, then takes the request
// back so that Frame doesn't switch a second time. The old scene's objects are freed before this
// returns, so pointers to them must not be used afterwards.
bool Runtime::LoadSceneImmediate(std::string_view name) {
    auto op = LoadSceneAsync(name);
    if (!op) return false;
    pendingLoad_.reset();
    op->done_ = true;
    SwitchScene(op->sceneIndex_);
    return true;
}

void Runtime::SwitchScene(int index) {
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (o->scene_ == activeScene_.get() && !o->transform().parent() && !o->destroyPending_) roots.push_back(o.get());
    for (SceneObject* r : roots) DestroyNow(r);
    FlushDestroys();
    const SceneEntry& entry = sceneList_[static_cast<size_t>(index)];
    auto scene = std::make_unique<Scene>(entry.name, index);
    // Objects still labelled with the old scene (destroyed above) are gone; swap the label.
    activeScene_ = std::move(scene);
    if (entry.builder) entry.builder(*activeScene_);
    sceneLoaded.Invoke(*activeScene_);
}

void Runtime::RunPendingStarts() {
    // A Start may enable components that queue their own Start; further rounds serve them in the
    // same frame. In a chain of 70 where each Start enables the next, 64 start now and the other 6
    // next frame.
    for (int round = 0; round < 64 && !pendingStarts_.empty(); ++round) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            // A component that is disabled or inactive drops out of the queue here; enabling it
            // again with SetEnabled queues it anew.
            if (!c || c->started_ || c->destroyed_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
            if (c->destroyPending_ || c->owner_->destroyPending_) continue;  // destroyed before its first frame
            // Set before the call, so a second queue entry for the same component is skipped.
            c->started_ = true;
            c->Start();
        }
    }
}

void Runtime::ForEachLive(const std::vector<Component*>& list, void (Component::*hook)()) {
    // Components registered by a hook lie beyond this count and wait for the next pass.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // destroyPending_ isn't tested: a component whose destruction was only requested keeps
        // getting its hooks until the flush.
        if (c->destroyed_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
        (c->*hook)();
    }
}

void Runtime::RunPhysics() {
    const double step = Time::fixedDeltaTime;
    if (step <= 0) return;
    fixedAccumulator_ += Time::deltaTime;
    float frameDelta = Time::deltaTime;
    // Time left over carries to the next frame: with a step of 0.02, a frame of 0.05 runs two
    // steps and leaves 0.01. The small tolerance keeps rounding from delaying a step that is just
    // complete.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        Time::fixedTime += step;
        Time::inFixedTimeStep = true;
        // Hooks that read deltaTime during a step see the step's length; the frame's value is put
        // back afterwards.
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachLive(fixedUpdaters_, &Component::FixedUpdate);
        for (RuntimeSystem* s : systems_) s->PhysicsStep();
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
}

void Runtime::Frame(double dt) {
    frameInProgress_ = true;
    // A negative dt becomes 0 and a long one is cut to the maximum, which also limits how many
    // physics steps one frame must catch up on.
    double capped = std::clamp(dt, 0.0, static_cast<double>(Time::maximumDeltaTime));
    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(capped);
    Time::unscaledTime += capped;
    Time::deltaTime = static_cast<float>(capped * Time::timeScale);
    Time::time += capped * Time::timeScale;
    // The first frame has no history and is taken whole; later ones count for a fifth, so 0.02
    // followed by a 0.04 frame gives 0.024.
    Time::smoothDeltaTime = Time::frameCount == 1 ? Time::deltaTime
                                                  : Time::smoothDeltaTime * 0.8f + Time::deltaTime * 0.2f;

    for (RuntimeSystem* s : systems_) s->BeginFrame(capped);
    if (pendingLoad_ && pendingLoad_->allowSceneActivation) {
        // Moved out before the switch, so a load requested by the builder or a sceneLoaded
        // listener becomes a new pending one for the next frame.
        auto op = std::move(pendingLoad_);
        op->done_ = true;
        SwitchScene(op->sceneIndex_);
    }
    // Runs after the switch and before the hooks, so components of a new scene get Start before
    // their first Update.
    RunPendingStarts();
    RunPhysics();
    for (RuntimeSystem* s : systems_) s->ProcessInput();
    ForEachLive(updaters_, &Component::Update);
    invokes_.RunDue(Time::time);
    tasks_.ResumeDue();
    for (RuntimeSystem* s : systems_) s->UpdateTweens();
    ForEachLive(lateUpdaters_, &Component::LateUpdate);
    // Comes after the last hooks, so pointers to objects destroyed during this frame's updates
    // stay valid until here.
    FlushDestroys();
    for (RuntimeSystem* s : systems_) s->EndOfFrame(capped);
    frameInProgress_ = false;
}

// Adding a system twice has no effect. The list doesn't own its systems, so one that ends before
// the Runtime must be removed first.
void Runtime::AddSystem(RuntimeSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Runtime::RemoveSystem(RuntimeSystem* system) { std::erase(systems_, system); }

}  // namespace engine
