/*
 * Holds one process-wide pointer to the installed vibration service and falls back to a silent
 * object while it is null, so callers always get a usable reference, even before any install.
 */
#include "sdk/device/Vibration.h"

#include "engine/core/Time.h"

namespace sdk {
namespace {

class SilentVibration : public Vibration {
  public:
    void Vibrate(int) override {}
};

SilentVibration g_silent;
Vibration* g_current = nullptr;

}  // namespace

Vibration& Vibration::Current() { return g_current ? *g_current : g_silent; }

void Vibration::SetCurrent(Vibration* vibration) { g_current = vibration; }

void RecordingVibration::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    requests_.push_back({milliseconds, engine::Time::unscaledTime});
}

int64_t RecordingVibration::TotalMilliseconds() const {
    // Summed in 64 bits, since many int durations added together can exceed an int.
    int64_t total = 0;
    for (const VibrationRequest& r : requests_) total += r.milliseconds;
    return total;
}

}  // namespace sdk
