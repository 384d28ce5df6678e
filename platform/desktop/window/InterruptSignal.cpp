/*
 * Install and Uninstall nest: the first call in swaps both handlers, the last one out restores
 * them. g_previous[i] belongs to kSignals[i], so the two arrays must stay the same length and
 * order.
 */
#include "desktop/window/InterruptSignal.h"

#include <csignal>

namespace desktop {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previous[2];

}  // namespace

void InterruptSignal::Handle(int) { raised_.store(true, std::memory_order_relaxed); }

void InterruptSignal::Install() {
    if (installs_++ > 0) return;
    // A signal flagged during an earlier use would otherwise end the new loop at once.
    Clear();
    struct sigaction action {};
    action.sa_handler = &InterruptSignal::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a blocking read elsewhere is not cut short
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

void InterruptSignal::Uninstall() {
    if (installs_ == 0 || --installs_ > 0) return;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

}  // namespace desktop
