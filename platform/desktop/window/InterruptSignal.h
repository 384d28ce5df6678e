#pragma once
// Ctrl+C (SIGINT) and SIGTERM end the desktop loop cleanly instead of killing the process, so
// the app still saves its settings. While installed, the handler only sets an atomic flag that
// the loop reads once per frame; the previous handlers come back when the last user goes.
#include <atomic>

namespace desktop {

class InterruptSignal {
  public:
    // Installs the handlers (counted: every Install needs an Uninstall).
    static void Install();
    static void Uninstall();

    [[nodiscard]] static bool Raised() { return raised_.load(std::memory_order_relaxed); }
    static void Clear() { raised_.store(false, std::memory_order_relaxed); }

  private:
    static void Handle(int signal);

    static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
    static inline std::atomic<bool> raised_{false};
    static inline int installs_ = 0;
};

}  // namespace desktop
