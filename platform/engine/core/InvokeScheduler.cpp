/*
 * Keeps a flat list of timed calls, each with an owner, a name, a due time and a period, and calls
 * those that are due. Cancelling only marks an entry; RunDue removes marked entries after its
 * loop, so a running call may cancel or schedule others without shifting the indexes being walked.
 */
#include "engine/core/InvokeScheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-9;
}

void InvokeScheduler::Invoke(Component* owner, std::string name, std::function<void()> fn, double delay) {
    // The period of -1 marks a one-shot; a negative delay counts as zero.
    entries_.push_back({owner, std::move(name), std::move(fn), Time::time + std::max(0.0, delay), -1.0});
}

void InvokeScheduler::InvokeRepeating(Component* owner, std::string name, std::function<void()> fn,
                                      double delay, double period) {
    entries_.push_back({owner, std::move(name), std::move(fn), Time::time + std::max(0.0, delay),
                        period > 0 ? period : 0.0});
}

void InvokeScheduler::Cancel(const Component* owner, std::string_view name) {
    for (auto& e : entries_)
        if (e.owner == owner && e.name == name) e.cancelled = true;
}

void InvokeScheduler::CancelAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.cancelled = true;
}

bool InvokeScheduler::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == owner && e.name == name;
    });
}

bool InvokeScheduler::IsInvoking(const Component* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.cancelled && e.owner == owner; });
}

void InvokeScheduler::RunDue(double now) {
    // Calls scheduled while running wait for the next frame.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].cancelled || entries_[i].due > now + kTimeEpsilon) continue;
        // Copy the callable: the call may schedule more calls and grow the vector.
        auto fn = entries_[i].fn;
        Entry& e = entries_[i];
        if (e.period < 0) {
            // Marked before the call, so IsInvoking is already false inside it unless it schedules
            // itself again.
            e.cancelled = true;
        } else if (e.period == 0) {
            // Ten epsilons lie beyond the due test's tolerance of one, so the call isn't due again
            // while `now` stands still.
            e.due = now + kTimeEpsilon * 10;  // once per frame
        } else {
            // Once per frame at most; periods missed in a long frame are dropped, the phase kept.
            e.due += e.period;
            // With period 1, due 2 and now 5.3, due first becomes 3, then ceil(2.3) = 3 more
            // periods give 6.
            if (e.due <= now + kTimeEpsilon) e.due += std::ceil((now + kTimeEpsilon - e.due) / e.period) * e.period;
            // Rounding can leave due level with now; one more period moves it on.
            if (e.due <= now + kTimeEpsilon) e.due += e.period;
        }
        fn();
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace engine
