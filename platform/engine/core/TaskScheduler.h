#pragma once
// Runs the frame tasks of a runtime: starts them, resumes those whose wait is over once per
// frame, and ends those of a component that is deactivated or destroyed.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"

namespace engine {

class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    // Runs the task up to its first wait and keeps it if it has not ended.
    TaskHandle Start(Component* owner, Task task, std::string name = {});

    // Resumes every task whose wait is over (the frame-task phase).
    void ResumeDue();

    // Ends tasks without resuming them again.
    void StopAll(const Component* owner);
    void Stop(const Component* owner, std::string_view name);
    void Stop(const TaskHandle& handle);

    [[nodiscard]] size_t RunningCount() const;
    [[nodiscard]] size_t RunningCount(const Component* owner) const;

private:
    void Resume(const std::shared_ptr<TaskState>& task);
    void ResumeWaitersOf(const TaskState* finished);
    void Kill(TaskState& task);
    bool Due(const TaskState& task) const;
    void Compact();

    std::vector<std::shared_ptr<TaskState>> tasks_;
    int depth_ = 0;
};

}  // namespace engine
