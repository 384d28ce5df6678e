/*
 * Records what a suspended task is waiting for in its TaskState, which TaskScheduler later reads
 * to decide when to resume it. Exceptions that leave a task are logged here.
 */
#include "engine/core/Task.h"

#include <exception>
#include <string>

#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {

// Returning normally lets the coroutine go on to final_suspend, which marks it done, so a waiting
// task resumes as after a normal end.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("task '") + state->name + "' ended by an exception: " + e.what());
    } catch (...) {
        Log::Error(std::string("task '") + state->name + "' ended by an unknown exception");
    }
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto& s = *h.promise().state;
    s.wait = TaskState::Wait::Frame;
    s.wakeFrame = Time::frameCount + 1;
}

void Seconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto& s = *h.promise().state;
    s.wait = TaskState::Wait::Seconds;
    s.wakeFrame = Time::frameCount + 1;
    s.unscaled = unscaled;
    // With time at 2.0, Seconds(0.5) wakes at 2.5; wakeFrame keeps even Seconds(0) from resuming
    // in the current frame.
    s.wakeTime = (unscaled ? Time::unscaledTime : Time::time) + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    auto& s = *h.promise().state;
    s.wait = TaskState::Wait::Until;
    s.wakeFrame = Time::frameCount + 1;
    s.until = std::move(predicate);
}

void TaskHandle::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto& s = *h.promise().state;
    s.wait = TaskState::Wait::Child;
    // Sharing the child's state keeps done readable after the scheduler has dropped the task.
    s.child = state_;
}

}  // namespace engine
