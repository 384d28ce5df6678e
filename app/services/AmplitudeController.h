#pragma once
// Sends usage events to the analytics service. Every operation builds a fresh property set;
// the operation's own keys (event type, play context) win over a caller's key of the same name.
// What is sent before the client is initialised is kept and handed over once it is: the last
// user id and device id first (the start-up events belong to that learner), then the events in
// the order they were sent, each with the properties of its moment.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/analytics/AnalyticsClient.h"

class AmplitudeController : public engine::Component {
public:
    static inline engine::Ref<AmplitudeController> instance;
    // Events kept for a client that is not initialised yet; later ones are dropped with a warning.
    static constexpr size_t kMaxPendingEvents = 1000;
    // The service client the component initialises when it starts (chosen by the host).
    static void UseClient(sdk::AnalyticsClient* client) { serviceClient_ = client; }
    [[nodiscard]] static sdk::AnalyticsClient* amplitude() { return amplitude_; }
    [[nodiscard]] static bool IsInitialized() { return amplitude_ != nullptr; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void SendEvent(const std::string& e);
    static void SendStringProperty(const std::string& property, const std::string& key, const std::string& val);
    static void SendIntProperty(const std::string& property, const std::string& key, int val);
    static void SendErrorProperty(const std::string& property, const std::string& errorType,
                                  const std::string& errorAt, const std::string& config, const std::string& url,
                                  bool recall);
    static void SendPlaySong(const std::string& property, const std::string& songId, const std::string& songName,
                             const std::string& category, const std::string& artist, const std::string& youtubeUrl);
    static void StartSong(const std::string& property, const std::string& songId, const std::string& songName,
                          const std::string& category, const std::string& artist, const std::string& youtubeUrl);
    static void ReStartSong(const std::string& property, const std::string& songId, const std::string& songName,
                            const std::string& category, const std::string& artist, const std::string& youtubeUrl);
    static void PlayTimeCall(const std::string& property, const std::string& songId, const std::string& songName,
                             const std::string& category, const std::string& artist, const std::string& youtubeUrl);
    static void SongEventProperties(const std::string& property, const std::string& songId,
                                    const std::string& songName, const std::string& category,
                                    const std::string& artist, const std::string& youtubeUrl,
                                    const std::string& logevent);
    static void SongTempoProperties(const std::string& property, const std::string& songId,
                                    const std::string& songName, const std::string& category,
                                    const std::string& artist, const std::string& youtubeUrl,
                                    const std::string& tempo, const std::string& logevent);
    static void ToggleEventProperties(const std::string& property, const std::string& songId,
                                      const std::string& songName, const std::string& category,
                                      const std::string& artist, const std::string& youtubeUrl, bool toggle,
                                      const std::string& logevent);
    static void GameMode(const std::string& mode, const std::string& property, const std::string& songId,
                         const std::string& songName, const std::string& category, const std::string& artist,
                         const std::string& youtubeUrl);
    static void GameStyle(const std::string& style, int mode, const std::string& property,
                          const std::string& songId, const std::string& songName, const std::string& category,
                          const std::string& artist, const std::string& youtubeUrl);
    static void SendAmpEvent(const std::string& property, const sdk::EventProperties& eventProps);

    // Identity: the device id, and the signed-in learner's user id (empty: nobody).
    static void StoreUserID(const std::string& val);
    static void SetUserId(const std::string& userId);
    // Back to the state before any client: no clients, nothing queued (hosts and tests).
    static void ResetState() {
        serviceClient_ = amplitude_ = nullptr;
        pendingEvents_.clear();
        pendingUserId_.reset();
        pendingDeviceId_.reset();
        warnedQueueFull_ = false;
    }

private:
    static void Send(const std::string& name, sdk::EventProperties props);
    static void ApplyUserId(sdk::AnalyticsClient& client, const std::string& userId);
    static void AddPlayContext(sdk::EventProperties& p);
    static sdk::EventProperties SongProperties(const std::string& property, const std::string& songId,
                                               const std::string& songName, const std::string& category,
                                               const std::string& artist, const std::string& youtubeUrl);

    static sdk::EventProperties SelectionProperties(const std::string& property, const std::string& songId,
                                                    const std::string& songName, const std::string& category,
                                                    const std::string& artist, const std::string& youtubeUrl);

    static inline sdk::AnalyticsClient* serviceClient_ = nullptr;
    static inline sdk::AnalyticsClient* amplitude_ = nullptr;
    static inline std::vector<std::pair<std::string, sdk::EventProperties>> pendingEvents_;
    static inline std::optional<std::string> pendingUserId_;
    static inline std::optional<std::string> pendingDeviceId_;
    static inline bool warnedQueueFull_ = false;
};
