/*
 * Turns the analytics calls into plain state that can be read back: each setter overwrites one
 * value, while Track appends the event together with the user and device id current at that
 * moment. Changing the identity later leaves earlier events as they were. Neither initialization
 * nor the flags gate recording, so events are kept even before Initialize.
 */
#pragma once
// An analytics client that keeps every event in memory, with the identity it was sent under.
#include <vector>

#include "sdk/analytics/AnalyticsClient.h"

namespace sdk {

struct RecordedEvent {
    std::string name;
    EventProperties properties;
    // Empty when no user id was set at the time of the event.
    std::optional<std::string> userId;
    std::string deviceId;
};

class RecordingAnalyticsClient : public AnalyticsClient {
public:
    void Initialize(const std::string& apiKey) override;
    [[nodiscard]] bool Initialized() const override { return initialized_; }
    void SetLogging(bool enabled) override { logging_ = enabled; }
    void SetTrackSessionEvents(bool enabled) override { sessionEvents_ = enabled; }
    void SetUserId(std::optional<std::string> userId) override { userId_ = std::move(userId); }
    void SetDeviceId(std::string deviceId) override { deviceId_ = std::move(deviceId); }
    void Track(const std::string& name, const EventProperties& properties) override;

    [[nodiscard]] const std::vector<RecordedEvent>& Events() const { return events_; }
    [[nodiscard]] std::vector<const RecordedEvent*> EventsNamed(std::string_view name) const;
    [[nodiscard]] const std::optional<std::string>& UserId() const { return userId_; }
    [[nodiscard]] const std::string& DeviceId() const { return deviceId_; }
    [[nodiscard]] bool LoggingEnabled() const { return logging_; }
    [[nodiscard]] bool SessionEventsEnabled() const { return sessionEvents_; }
    [[nodiscard]] const std::string& ApiKey() const { return apiKey_; }
    // Drops the events only; identity, key, flags and initialization state stay.
    void Clear() { events_.clear(); }

private:
    bool initialized_ = false;
    bool logging_ = false;
    bool sessionEvents_ = false;
    std::string apiKey_;
    std::optional<std::string> userId_;
    std::string deviceId_;
    std::vector<RecordedEvent> events_;
};

}  // namespace sdk
