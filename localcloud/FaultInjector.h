#pragma once
// Switches that make the server misbehave for tests. Every request names a target: a configuration
// request its configuration name, the catalogue CatalogTarget(), a cover CoverTarget(file);
// kAnyTarget in a switch matches every request. Safe to flip from any thread while the server runs.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localcloud/Fault.h"

namespace localcloud {

class FaultInjector {
public:
    static constexpr std::string_view kAnyTarget = "*";

    [[nodiscard]] static std::string CatalogTarget() { return "env/catalog"; }
    [[nodiscard]] static std::string CoverTarget(std::string_view file) { return "covers/" + std::string(file); }

    // The next `count` requests of the target fail with `fault`. Rules are used in the order they
    // were added; a request takes one unit from the first rule that matches it.
    void FailNext(std::string target, int count, Fault fault);
    // Every later answer of the target waits `delay` first; a target's own delay wins over the
    // kAnyTarget one. A zero delay removes the target's delay.
    void DelayAnswers(std::chrono::milliseconds delay, std::string target = std::string(kAnyTarget));
    // Removes every rule and delay, and lets answers that are waiting now go on at once.
    void Clear();

    // Used by the server for each request.
    [[nodiscard]] std::optional<Fault> TakeFault(std::string_view target);
    [[nodiscard]] std::chrono::milliseconds DelayFor(std::string_view target) const;
    // Waits the target's delay; returns early when Clear() or Interrupt() is called meanwhile.
    void WaitDelay(std::string_view target);
    // Ends all waits, now and later (the server calls it when stopping).
    void Interrupt();

private:
    struct Rule {
        std::string target;
        int remaining = 0;
        Fault fault;
    };

    [[nodiscard]] std::chrono::milliseconds DelayForLocked(std::string_view target) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Rule> rules_;
    std::map<std::string, std::chrono::milliseconds, std::less<>> delays_;
    unsigned long long clearCount_ = 0;
    bool interrupted_ = false;
};

}  // namespace localcloud
