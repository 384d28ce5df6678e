/*
 * Turns calls from the game into named analytics events with a property set, and passes them to
 * the analytics client. The public operations are static and end in Send, which tracks at once
 * when amplitude_ is set and otherwise queues. A component instance is needed only to bring the
 * client up: UseClient has to come before Start, which initialises the client, applies the stored
 * ids and empties the queue. The queue, the ids and the client pointers are static, so they don't
 * depend on the component's lifetime.
 */
#include "app/services/AmplitudeController.h"

#include "app/content/ExternalLinks.h"
#include "app/core/session/GameManager.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace {
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif
}  // namespace

// The first instance wins. A later one destroys its own game object and returns before it can
// replace the shared reference or be kept across scene loads.
void AmplitudeController::Awake() {
    if (instance && instance.Get() != this) {
        engine::Runtime::Current().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
}

void AmplitudeController::Start() {
    // Keeps a duplicate from initialising anything, and stops a second initialisation while a
    // client is already in use.
    if (instance.Get() != this || amplitude_) return;
    // With amplitude_ still null, Send goes on queueing up to its limit, and ids are held as
    // pending.
    if (!serviceClient_) {
        engine::Log::Warning("AmplitudeController: no analytics client configured; events stay queued");
        return;
    }
    sdk::AnalyticsClient& client = *serviceClient_;
    // The client's own log echoes ids and e-mail addresses.
    client.SetLogging(kDebugBuild);
    client.SetTrackSessionEvents(true);
    client.Initialize(ExternalLinks::amplitudeApiKey());
    // Set only after Initialize, because a non-null pointer is what Send, StoreUserID and
    // IsInitialized take as ready.
    amplitude_ = &client;
    // The exchange clears each pending id as it is used, so a later Start can't apply an old one
    // again. Both ids go in before the queued events are tracked.
    if (pendingDeviceId_) client.SetDeviceId(*std::exchange(pendingDeviceId_, std::nullopt));
    if (pendingUserId_) ApplyUserId(client, *std::exchange(pendingUserId_, std::nullopt));
    // The queue is emptied into a local first, so the loop below doesn't walk the shared vector
    // while Track runs.
    auto queued = std::exchange(pendingEvents_, {});
    // The queue has room again, so a later overflow gets a warning of its own.
    warnedQueueFull_ = false;
    for (const auto& [name, props] : queued) client.Track(name, props);
}

// Only the registered instance switches sending back to queueing; a duplicate being destroyed
// leaves the client in use. serviceClient_ stays set, so the Start of a later instance can
// initialise it again.
void AmplitudeController::OnDestroy() {
    if (instance.Get() == this) amplitude_ = nullptr;
}

void AmplitudeController::Send(const std::string& name, sdk::EventProperties props) {
    if (amplitude_) {
        amplitude_->Track(name, props);
        return;
    }
    // The oldest events are the ones kept: with 1000 waiting, the next is dropped. The flag limits
    // the warning to one per overflow rather than one per lost event.
    if (pendingEvents_.size() >= kMaxPendingEvents) {
        if (!warnedQueueFull_) engine::Log::Warning("AmplitudeController: analytics queue full; later events dropped");
        warnedQueueFull_ = true;
        return;
    }
    pendingEvents_.emplace_back(name, std::move(props));
}

// Reads the mode, style and difficulty at the moment of the call, so a queued event keeps the
// values it was built with. Without a GameManager all three are reported as Idle.
void AmplitudeController::AddPlayContext(sdk::EventProperties& p) {
    GameManager* gm = GameManager::Instance();
    p.Set("game_mode", std::string(ToString(gm ? gm->gameMode : ::GameMode::Idle)));
    p.Set("game_style", std::string(ToString(gm ? gm->style : ::Style::Idle)));
    p.Set("game_Diff", std::string(ToString(gm ? gm->gameDiff : ::GameDiff::Idle)));
}

// Leaves the play context out; callers add it themselves before sending. The category travels
// under the key "genre".
sdk::EventProperties AmplitudeController::SongProperties(const std::string& property, const std::string& songId,
                                                         const std::string& songName, const std::string& category,
                                                         const std::string& artist, const std::string& youtubeUrl) {
    sdk::EventProperties p;
    p.Set("event_type", property);
    p.Set("song_id", songId);
    p.Set("genre", category);
    p.Set("name", songName);
    p.Set("artist", artist);
    p.Set("youtube_link", youtubeUrl);
    return p;
}

void AmplitudeController::SendEvent(const std::string& e) {
    sdk::EventProperties p;
    AddPlayContext(p);
    Send(e, std::move(p));
}

// Here property is both the event's name and its "event_type", unlike in the song events, where
// the two differ.
void AmplitudeController::SendStringProperty(const std::string& property, const std::string& key,
                                             const std::string& val) {
    sdk::EventProperties p;
    p.Set("event_type", property);
    // The caller's key is put in between the fixed ones: the play context is set after it, so a
    // key such as "game_mode" ends with the GameManager's value.
    p.Add(key, val);
    AddPlayContext(p);
    Send(property, std::move(p));
}

void AmplitudeController::SendIntProperty(const std::string& property, const std::string& key, int val) {
    sdk::EventProperties p;
    p.Set("event_type", property);
    p.Add(key, static_cast<int64_t>(val));
    AddPlayContext(p);
    Send(property, std::move(p));
}

// The key strings, spaces included, are what the client receives, so changing their spelling
// changes the reported data.
void AmplitudeController::SendErrorProperty(const std::string& property, const std::string& errorType,
                                            const std::string& errorAt, const std::string& config,
                                            const std::string& url, bool recall) {
    sdk::EventProperties p;
    p.Set("event_type", property);
    p.Set("reason", errorType);
    p.Set("errorAt", errorAt);
    p.Set("config", config);
    p.Set("error for url", url);
    p.Set("Is recall", recall);
    AddPlayContext(p);
    Send(property, std::move(p));
}

void AmplitudeController::SendPlaySong(const std::string& property, const std::string& songId,
                                       const std::string& songName, const std::string& category,
                                       const std::string& artist, const std::string& youtubeUrl) {
    SongEventProperties(property, songId, songName, category, artist, youtubeUrl, "Play_Song");
}

void AmplitudeController::StartSong(const std::string& property, const std::string& songId,
                                    const std::string& songName, const std::string& category,
                                    const std::string& artist, const std::string& youtubeUrl) {
    SongEventProperties(property, songId, songName, category, artist, youtubeUrl, "START_SONG");
}

void AmplitudeController::ReStartSong(const std::string& property, const std::string& songId,
                                      const std::string& songName, const std::string& category,
                                      const std::string& artist, const std::string& youtubeUrl) {
    SongEventProperties(property, songId, songName, category, artist, youtubeUrl, "RESTART_SONG");
}

void AmplitudeController::PlayTimeCall(const std::string& property, const std::string& songId,
                                       const std::string& songName, const std::string& category,
                                       const std::string& artist, const std::string& youtubeUrl) {
    SongEventProperties(property, songId, songName, category, artist, youtubeUrl, "PLAYTIME_5SECTIME");
}

// The last argument, logevent, becomes the event's name, while property goes into "event_type". A
// pop song being started, for example, is sent as "START_SONG" with the event_type "102_Play_Pop".
void AmplitudeController::SongEventProperties(const std::string& property, const std::string& songId,
                                              const std::string& songName, const std::string& category,
                                              const std::string& artist, const std::string& youtubeUrl,
                                              const std::string& logevent) {
    sdk::EventProperties p = SongProperties(property, songId, songName, category, artist, youtubeUrl);
    AddPlayContext(p);
    Send(logevent, std::move(p));
}

void AmplitudeController::SongTempoProperties(const std::string& property, const std::string& songId,
                                              const std::string& songName, const std::string& category,
                                              const std::string& artist, const std::string& youtubeUrl,
                                              const std::string& tempo, const std::string& logevent) {
    sdk::EventProperties p = SongProperties(property, songId, songName, category, artist, youtubeUrl);
    AddPlayContext(p);
    // The tempo is sent as text here, under a different key from the number StoreSong sends
    // through SendIntProperty.
    p.Set("Tempo_value", tempo);
    Send(logevent, std::move(p));
}

void AmplitudeController::ToggleEventProperties(const std::string& property, const std::string& songId,
                                                const std::string& songName, const std::string& category,
                                                const std::string& artist, const std::string& youtubeUrl,
                                                bool toggle, const std::string& logevent) {
    sdk::EventProperties p = SongProperties(property, songId, songName, category, artist, youtubeUrl);
    p.Set("toggle_state", toggle);
    AddPlayContext(p);
    Send(logevent, std::move(p));
}

// Carries the same song keys as SongProperties but already includes the play context, so its
// callers send the result as it is.
sdk::EventProperties AmplitudeController::SelectionProperties(const std::string& property, const std::string& songId,
                                                              const std::string& songName,
                                                              const std::string& category, const std::string& artist,
                                                              const std::string& youtubeUrl) {
    sdk::EventProperties p;
    p.Set("event_type", property);
    AddPlayContext(p);
    p.Set("song_id", songId);
    p.Set("genre", category);
    p.Set("name", songName);
    p.Set("artist", artist);
    p.Set("youtube_link", youtubeUrl);
    return p;
}

// The chosen mode and style themselves are not part of the event.
void AmplitudeController::GameMode(const std::string& /*mode*/, const std::string& property,
                                   const std::string& songId, const std::string& songName,
                                   const std::string& category, const std::string& artist,
                                   const std::string& youtubeUrl) {
    // The mode the event does report is the one GameManager holds at this moment, so whether the
    // caller updates it before or after this call shows in the data.
    Send("GameMode_Selection", SelectionProperties(property, songId, songName, category, artist, youtubeUrl));
}

void AmplitudeController::GameStyle(const std::string& /*style*/, int /*mode*/, const std::string& property,
                                    const std::string& songId, const std::string& songName,
                                    const std::string& category, const std::string& artist,
                                    const std::string& youtubeUrl) {
    Send("Gamestyle_Selection", SelectionProperties(property, songId, songName, category, artist, youtubeUrl));
}

// The properties pass through as given: neither an event type nor the play context is added.
void AmplitudeController::SendAmpEvent(const std::string& property, const sdk::EventProperties& eventProps) {
    Send(property, eventProps);
}

// Despite the name, this sets the device id. Before the client is ready, only the last value is
// kept.
void AmplitudeController::StoreUserID(const std::string& val) {
    if (amplitude_)
        amplitude_->SetDeviceId(val);
    else
        pendingDeviceId_ = val;
}

// A pending empty id differs from no pending id: Start still applies it and so tells the client
// that nobody is signed in.
void AmplitudeController::SetUserId(const std::string& userId) {
    if (amplitude_)
        ApplyUserId(*amplitude_, userId);
    else
        pendingUserId_ = userId;
}

// Shared by SetUserId and Start, so an empty id becomes "no user" on both the direct and the
// delayed path.
void AmplitudeController::ApplyUserId(sdk::AnalyticsClient& client, const std::string& userId) {
    client.SetUserId(userId.empty() ? std::nullopt : std::optional<std::string>(userId));
}
