#pragma once
// Client of the analytics service: events with properties, a user id and a device id.
// Delivery, queueing and retry are the client's business; sending never fails to the caller.
#include <optional>
#include <string>

#include "sdk/analytics/EventProperties.h"

namespace sdk {

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void Initialize(const std::string& apiKey) = 0;
    [[nodiscard]] virtual bool Initialized() const = 0;
    // The client's own diagnostic output; it echoes ids and addresses, so debug builds only.
    virtual void SetLogging(bool enabled) = 0;
    // Automatic start-of-use and end-of-use events.
    virtual void SetTrackSessionEvents(bool enabled) = 0;
    virtual void SetUserId(std::optional<std::string> userId) = 0;
    virtual void SetDeviceId(std::string deviceId) = 0;
    virtual void Track(const std::string& name, const EventProperties& properties) = 0;
};

}  // namespace sdk
