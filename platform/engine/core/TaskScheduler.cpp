/*
 * Owns the coroutine frames of started tasks and resumes each when its recorded wait is over.
 * Start and ResumeDue go through Resume, which destroys a finished frame and at once resumes the
 * tasks waiting for it. Killing marks a task done, and Compact removes done entries only while
 * depth_ is zero, so passes over tasks_ can nest without indices shifting.
 */
#include "engine/core/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {
namespace {
// Time comparisons forgive the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

TaskScheduler::~TaskScheduler() {
    for (auto& t : tasks_) {
        if (t->handle) t->handle.destroy();
        t->handle = {};
    }
}

// The task is listed before its first run, so code in that run can already stop it by owner or
// name.
TaskHandle TaskScheduler::Start(Component* owner, Task task, std::string name) {
    if (!task.Valid()) return {};
    auto h = task.Release();
    std::shared_ptr<TaskState> state = h.promise().state;
    state->handle = h;
    state->owner = owner;
    state->name = std::move(name);
    tasks_.push_back(state);
    Resume(state);
    return TaskHandle(state);
}

// Callers hold their own shared_ptr, because a task started during the resume may reallocate
// tasks_. The old wait is cleared first, since the next co_await writes a new one into the same
// fields.
void TaskScheduler::Resume(const std::shared_ptr<TaskState>& task) {
    ++depth_;
    task->wait = TaskState::Wait::None;
    task->until = nullptr;
    task->child.reset();
    task->running = true;
    task->handle.resume();
    task->running = false;
    // A task killed while running has its frame destroyed here, once it has suspended.
    if (task->done || task->killed) {
        task->done = true;
        if (task->handle) task->handle.destroy();
        task->handle = {};
        ResumeWaitersOf(task.get());
    }
    --depth_;
}

void TaskScheduler::ResumeWaitersOf(const TaskState* finished) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto t = tasks_[i];
        if (!t->done && !t->running && t->wait == TaskState::Wait::Child && t->child.get() == finished)
            Resume(t);
    }
}

bool TaskScheduler::Due(const TaskState& t) const {
    switch (t.wait) {
        case TaskState::Wait::None: return false;
        case TaskState::Wait::Frame: return Time::frameCount >= t.wakeFrame;
        case TaskState::Wait::Seconds: {
            double now = t.unscaled ? Time::unscaledTime : Time::time;
            // Ten steps of 0.1 sum to 0.9999999999999999 in double, which the epsilon still
            // accepts for a target of 1.0.
            return Time::frameCount >= t.wakeFrame && now + kTimeEpsilon >= t.wakeTime;
        }
        case TaskState::Wait::Until: return Time::frameCount >= t.wakeFrame && t.until && t.until();
        // Kill does not resume the waiters of a suspended child, so they are picked up here.
        case TaskState::Wait::Child: return !t.child || t.child->done;
    }
    return false;
}

void TaskScheduler::ResumeDue() {
    ++depth_;
    // Tasks started during the pass land beyond count and are first polled in the next one.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
        auto t = tasks_[i];
        if (!t->done && !t->running && Due(*t)) Resume(t);
    }
    --depth_;
    Compact();
}

void TaskScheduler::Kill(TaskState& t) {
    if (t.done) return;
    t.killed = true;
    t.done = true;
    // A running coroutine must not be destroyed, so its frame is left to Resume.
    if (!t.running) {
        if (t.handle) t.handle.destroy();
        t.handle = {};
    }
}

void TaskScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i]->owner == owner) Kill(*tasks_[i]);
    Compact();
}

void TaskScheduler::Stop(const Component* owner, std::string_view name) {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i]->owner == owner && tasks_[i]->name == name) Kill(*tasks_[i]);
    Compact();
}

void TaskScheduler::Stop(const TaskHandle& handle) {
    if (handle.State()) Kill(*handle.State());
    Compact();
}

void TaskScheduler::Compact() {
    if (depth_ > 0) return;
    std::erase_if(tasks_, [](const auto& t) { return t->done && !t->running; });
}

size_t TaskScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->done; }));
}

size_t TaskScheduler::RunningCount(const Component* owner) const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [owner](const auto& t) { return !t->done && t->owner == owner; }));
}

}  // namespace engine
