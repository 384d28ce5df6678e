#pragma once
// Frame tasks: C++20 coroutines that run across frames. A component starts one with
// StartTask(); it runs at once up to its first wait, then resumes in the frame-task phase of
// the frame its wait is over. Tasks end when their component's object is deactivated or
// destroyed.
//
//   engine::Task Blink() {
//       co_await engine::Seconds(0.5);
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return ready; });
//       co_await StartTask(Other());   // start another task and wait for it to end
//   }
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Component;

// Shared state of one running task; the scheduler and any TaskHandle hold it.
struct TaskState {
    enum class Wait { None, Frame, Seconds, Until, Child };

    std::coroutine_handle<> handle;
    Component* owner = nullptr;
    std::string name;
    bool done = false;
    bool running = false;
    bool killed = false;

    Wait wait = Wait::None;
    int64_t wakeFrame = 0;
    double wakeTime = 0;
    bool unscaled = false;
    std::function<bool()> until;
    std::shared_ptr<TaskState> child;
};

class Task {
public:
    struct promise_type {
        std::shared_ptr<TaskState> state = std::make_shared<TaskState>();

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine to the scheduler; this object no longer owns it.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// Awaitables. Every wait suspends until at least the next frame's task phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled time (or real time when unscaled): resumes on the first frame at
// or past the target time.
struct Seconds {
    double seconds;
    bool unscaled = false;
    explicit Seconds(double s, bool unscaledTime = false) : seconds(s), unscaled(unscaledTime) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first frame (from the next one on) in which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

// A started task. Awaiting it waits until it has ended; the waiter resumes in the same pass
// in which the awaited task ends.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}

    [[nodiscard]] bool Running() const { return state_ && !state_->done; }
    [[nodiscard]] bool Valid() const { return static_cast<bool>(state_); }
    [[nodiscard]] const std::shared_ptr<TaskState>& State() const { return state_; }

    bool await_ready() const noexcept { return !Running(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<TaskState> state_;
};

}  // namespace engine
