/*
 * Keeps the fault rules and delays per target that the server asks for on each request. One mutex
 * guards all of it; TakeFault() uses up rules, WaitDelay() sleeps on the condition variable until
 * the delay ends or Clear() or Interrupt() wakes it.
 */
#include "localcloud/FaultInjector.h"

#include <algorithm>

namespace localcloud {

void FaultInjector::FailNext(std::string target, int count, Fault fault) {
    if (count <= 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    rules_.push_back(Rule{std::move(target), count, fault});
}

void FaultInjector::DelayAnswers(std::chrono::milliseconds delay, std::string target) {
    std::lock_guard lock(mutex_);
    if (delay.count() <= 0) {
        delays_.erase(target);
    } else {
        delays_[std::move(target)] = delay;
    }
}

void FaultInjector::Clear() {
    {
        std::lock_guard lock(mutex_);
        rules_.clear();
        delays_.clear();
        ++clearCount_;
    }
    wake_.notify_all();
}

std::optional<Fault> FaultInjector::TakeFault(std::string_view target) {
    std::lock_guard lock(mutex_);
    // The first match in adding order wins, whether exact or kAnyTarget: with one "*" unit added
    // before two for "a", three requests for "a" use the "*" unit first.
    const auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& r) {
        return r.target == kAnyTarget || r.target == target;
    });
    if (rule == rules_.end()) {
        return std::nullopt;
    }
    // Copied first, as the erase below invalidates the rule.
    const Fault fault = rule->fault;
    if (--rule->remaining <= 0) {
        rules_.erase(rule);
    }
    return fault;
}

std::chrono::milliseconds FaultInjector::DelayFor(std::string_view target) const {
    std::lock_guard lock(mutex_);
    return DelayForLocked(target);
}

std::chrono::milliseconds FaultInjector::DelayForLocked(std::string_view target) const {
    if (const auto own = delays_.find(target); own != delays_.end()) {
        return own->second;
    }
    if (const auto any = delays_.find(kAnyTarget); any != delays_.end()) {
        return any->second;
    }
    return std::chrono::milliseconds(0);
}

void FaultInjector::WaitDelay(std::string_view target) {
    std::unique_lock lock(mutex_);
    const std::chrono::milliseconds delay = DelayForLocked(target);
    if (delay.count() <= 0 || interrupted_) {
        return;
    }
    // Only a Clear() after this point ends the wait, and a spurious wake-up does not. wait_for
    // releases the mutex while waiting, so other requests and Clear() can go on.
    const unsigned long long clearsBefore = clearCount_;
    wake_.wait_for(lock, delay, [&] { return interrupted_ || clearCount_ != clearsBefore; });
}

void FaultInjector::Interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    wake_.notify_all();
}

}  // namespace localcloud
