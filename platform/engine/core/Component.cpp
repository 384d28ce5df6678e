/*
 * Ties a component to its owner object and to the current Runtime. SetEnabled pairs OnEnable with
 * OnDisable and queues the first Start for the runtime's start pass. Tasks and scheduled calls go
 * to the runtime with this component as their key, which is how they are found again to be
 * stopped, so these methods need a live Runtime.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored even when no hook can run yet: on an inactive object or before Awake only the flag
    // changes.
    enabled_ = value;
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_ || destroyed_) return;
    auto& rt = Runtime::Current();
    if (value && !enabledCalled_) {
        // Set before the hook, so a SetEnabled(false) made inside OnEnable still delivers its
        // OnDisable.
        enabledCalled_ = true;
        OnEnable();
        if (!started_) rt.pendingStarts_.emplace_back(this);
    } else if (!value && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

TaskHandle Component::StartTask(Task task, std::string name) {
    // A disabled component may still start tasks: only its object's activity and its own
    // destruction are tested.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        Log::Warning("Coroutine couldn't be started because the game object '" +
                     (owner_ ? owner_->name : std::string()) + "' is inactive!");
        return {};
    }
    return Runtime::Current().Tasks().Start(this, std::move(task), std::move(name));
}

TaskHandle Component::StartTask(std::string_view name) {
    auto it = namedTasks_.find(name);
    if (it == namedTasks_.end()) {
        Log::Error("Coroutine '" + std::string(name) + "' couldn't be started: no such task");
        return {};
    }
    // The factory builds a new Task for each start, so one registered name can be started
    // repeatedly.
    return StartTask(it->second(), std::string(name));
}

void Component::RegisterTask(std::string name, std::function<Task()> factory) {
    namedTasks_[std::move(name)] = std::move(factory);
}

void Component::StopTask(std::string_view name) { Runtime::Current().Tasks().Stop(this, name); }
void Component::StopTask(const TaskHandle& handle) { Runtime::Current().Tasks().Stop(handle); }
void Component::StopAllTasks() { Runtime::Current().Tasks().StopAll(this); }

void Component::Invoke(std::string name, std::function<void()> fn, double delay) {
    Runtime::Current().Invokes().Invoke(this, std::move(name), std::move(fn), delay);
}

void Component::InvokeRepeating(std::string name, std::function<void()> fn, double delay, double period) {
    Runtime::Current().Invokes().InvokeRepeating(this, std::move(name), std::move(fn), delay, period);
}

void Component::CancelInvoke() { Runtime::Current().Invokes().CancelAll(this); }
void Component::CancelInvoke(std::string_view name) { Runtime::Current().Invokes().Cancel(this, name); }
bool Component::IsInvoking(std::string_view name) const {
    return Runtime::Current().Invokes().IsInvoking(this, name);
}

}  // namespace engine
