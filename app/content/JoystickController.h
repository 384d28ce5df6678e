#pragma once
// The app's only client of the remote-configuration service. Each request operation is a frame
// task: it builds the POST (device id body, "X-Api-Key" and JSON content type), sends it through
// sdk::HttpSystem::Current(), stores the parsed answer and reports through the callbacks.
//
// Start an operation on the component whose lifetime should bound the request; ending that
// task (its object destroyed) cancels the request and no callback runs:
//
//   StartTask(JoystickController::instance->RequireSong(link, onSuccess, onError, false));
//   co_await StartTask(JoystickController::instance->RequireDataLegal(...));   // and wait
//
// Callbacks run on the main thread in a later frame than the one that started the request,
// never inside the starting call; each request calls at most one of them, once. An answer that
// is not a JSON object counts as a failure. A configuration name that cannot be one path
// segment (empty, "/", "..", "?", "#") fails without a request, as a final failure.
#include <cstdint>
#include <string>
#include <vector>

#include "app/content/JoystickRecords.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "net/JsonNode.h"
#include "net/http/HttpRequest.h"
#include "net/http/HttpResponse.h"

class JoystickFetch;

class JoystickController : public engine::Component {
public:
    using CallBackFn = Joystick::CallBackFn;

    static inline engine::Ref<JoystickController> instance;

    bool ISEditor = false;  // scene setting: a held mouse button counts as a touch (desktop tests)
    // Whole-exchange limit of each request, seconds (scene setting).
    double requestTimeout = 20;
    // "Accept-Encoding" offered; "" lets the HTTP client offer every coding it can unpack. Set to
    // "identity" on wake when the service is the embedded local cloud: over loopback, compressing
    // the answers only costs time.
    std::string acceptEncoding;

    Joystick::SongsModel songsModel;          // set by the song-list load
    std::vector<Joystick::Payloads> payloads;  // every successful answer, in arrival order

    // Retry counters per request family; back to 0 only on a success that has a success callback.
    int32_t tempRequireSongListValueAttempts = 0;
    int32_t tempRequirdefaultSettingsValueAttempts = 0;
    int32_t tempRequireLegalValueAttempts = 0;  // legal and retention

    std::string retentionData;  // raw text of the last retention answer
    std::string baseEndPoint;   // ExternalLinks::joystickServer, taken on wake
    std::string apiKey;         // ExternalLinks::joystickApiKey, taken on wake
    std::string body;           // JSON text of the last request body built

    void Awake() override;
    void OnDestroy() override;
    // Takes the service address and key from ExternalLinks (on wake, and after a switch of
    // service such as the offline bundled songs).
    void UseServiceLinks();

    // Configuration families: store dicoConfigs[config] on success.
    engine::Task RequireDataSongList(std::string config, CallBackFn OnSuccessCallback, CallBackFn OnErrorCallback,
                                     bool iSReCall);
    engine::Task RequireDataDefaultSettings(std::string config, CallBackFn OnSuccessCallback,
                                            CallBackFn OnErrorCallback, bool iSReCall);
    engine::Task RequireDataLegal(std::string config, CallBackFn OnSuccessCallback, CallBackFn OnErrorCallback,
                                  bool iSReCall);
    // Also keeps the raw answer in retentionData.
    engine::Task RequireDataRetention(std::string config, CallBackFn OnSuccessCallback, CallBackFn OnErrorCallback,
                                      bool iSReCall);

    // A song's notes under its action link: stores dicoSongs[config]; always downloads; no retry
    // counter, never IsRecall (iSReCall is ignored).
    engine::Task RequireSong(std::string config, CallBackFn OnSuccessCallback, CallBackFn OnErrorCallback,
                             bool iSReCall);

    // Sets the label's text to the answer's data.<key> ("" when absent); stores nothing.
    engine::Task LoadTextIntoUI(std::string config, std::string key, engine::Ref<engine::Text> textUI);

    // The fresh catalogue into JoystickConfigs::hashNew; a failure leaves it as it was.
    engine::Task LoadNewHash();

    // The JSON text parsed; the empty node when it is not JSON.
    [[nodiscard]] static net::JsonNode ParseData(const std::string& data);

private:
    enum class Family { SongList, DefaultSettings, Legal, Retention };

    engine::Task RequireFamily(Family family, std::string config, CallBackFn onSuccess, CallBackFn onError,
                               bool iSReCall);
    [[nodiscard]] int32_t& Counter(Family family);
    // A request with the device-id body (kept in `body`), the key and the JSON content type.
    [[nodiscard]] net::HttpRequest BuildRequest(net::HttpMethod method, std::string url);
    [[nodiscard]] JoystickFetch Fetch(net::HttpMethod method, std::string url);
    // The configuration's request; a name that is not one path segment is refused unsent.
    [[nodiscard]] JoystickFetch FetchConfig(const std::string& config);
};
