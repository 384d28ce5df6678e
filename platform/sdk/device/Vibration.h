#pragma once
// The device's vibration motor as a service. Game code calls Vibration::Current().Vibrate(ms);
// the shell installs the platform's implementation with SetCurrent. With none installed,
// requests are dropped. Durations of zero or less ask for nothing.
#include <cstdint>
#include <vector>

namespace sdk {

class Vibration {
  public:
    virtual ~Vibration() = default;
    virtual void Vibrate(int milliseconds) = 0;

    // The installed service, or one that does nothing.
    [[nodiscard]] static Vibration& Current();
    // Installs `vibration` (not owned; it must outlive its use); null restores the silent one.
    static void SetCurrent(Vibration* vibration);
};

struct VibrationRequest {
    int milliseconds;
    double time;  // engine::Time::unscaledTime when requested
};

// Desktop and tests: keeps every request instead of vibrating.
class RecordingVibration : public Vibration {
  public:
    void Vibrate(int milliseconds) override;

    [[nodiscard]] const std::vector<VibrationRequest>& Requests() const { return requests_; }
    [[nodiscard]] int Count() const { return static_cast<int>(requests_.size()); }
    [[nodiscard]] int64_t TotalMilliseconds() const;
    void Clear() { requests_.clear(); }

  private:
    std::vector<VibrationRequest> requests_;
};

}  // namespace sdk
