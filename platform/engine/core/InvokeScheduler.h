#pragma once
// Scheduled calls: a call after a delay, or after a delay and then at a fixed period, until
// cancelled or until the owning component is destroyed. Delays use scaled time.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class InvokeScheduler {
public:
    void Invoke(Component* owner, std::string name, std::function<void()> fn, double delay);
    // period <= 0 is treated as "every frame".
    void InvokeRepeating(Component* owner, std::string name, std::function<void()> fn, double delay,
                         double period);
    void Cancel(const Component* owner, std::string_view name);
    void CancelAll(const Component* owner);
    [[nodiscard]] bool IsInvoking(const Component* owner, std::string_view name) const;
    [[nodiscard]] bool IsInvoking(const Component* owner) const;

    // Calls everything that is due (the scheduled-call phase of a frame). A repeating call is
    // called at most once per frame; periods missed in a long frame are dropped, its phase kept.
    void RunDue(double now);

private:
    struct Entry {
        Component* owner;
        std::string name;
        std::function<void()> fn;
        double due;
        double period;  // < 0: one-shot
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
