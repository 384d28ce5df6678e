/*
 * Stores tracked events with the identity set at that moment, and looks them up by name.
 */
#include "sdk/analytics/RecordingAnalyticsClient.h"

namespace sdk {

void RecordingAnalyticsClient::Initialize(const std::string& apiKey) {
    apiKey_ = apiKey;
    initialized_ = true;
}

void RecordingAnalyticsClient::Track(const std::string& name, const EventProperties& properties) {
    events_.push_back({name, properties, userId_, deviceId_});
}

// The pointers aim into events_, so a later Track or Clear can leave them dangling.
std::vector<const RecordedEvent*> RecordingAnalyticsClient::EventsNamed(std::string_view name) const {
    std::vector<const RecordedEvent*> out;
    for (const auto& e : events_)
        if (e.name == name) out.push_back(&e);
    return out;
}

}  // namespace sdk
