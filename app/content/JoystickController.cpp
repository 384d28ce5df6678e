/*
 * Fetches configurations, songs and the catalogue from the remote-configuration service and puts
 * the parsed answers in the static tables of JoystickConfigs, or one text straight into a label.
 * Each operation is a task that awaits a JoystickFetch and then confirms that the controller still
 * exists before it goes on. The four RequireData operations share RequireFamily and differ in the
 * family they pass, which selects the retry counter. UseServiceLinks must have run before a
 * request, because the address and key are read from this object's own copies.
 */
#include "app/content/JoystickController.h"

#include "app/content/EmbeddedCloud.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickFetch.h"
#include "app/content/ProjectConstants.h"
#include "app/content/ReportText.h"
#include "app/core/session/SingleInstance.h"
#include "app/services/AmplitudeController.h"
#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"
#include "net/JsonMapper.h"
#include "sdk/http/HttpSystem.h"
#include "sdk/device/DeviceIdentity.h"

namespace {

constexpr const char* kRefusedName = "configuration name refused: it must be one path segment";

// Read once: the first request of the run creates the id if the device has none yet.
const std::string& DeviceId() {
    static const std::string id = sdk::DeviceIdentity::Get(engine::DataDirectory::Path());
    return id;
}

// The payload holds the raw text only. A callback that wants the parsed form reads it from
// JoystickConfigs, where it is stored before the callback runs.
Joystick::CallBack SuccessReport(const std::string& config, const std::string& text) {
    Joystick::CallBack cb;
    cb.Config = config;
    cb.Success = true;
    cb.Payload = {config, text};
    return cb;
}

Joystick::CallBack ErrorReport(const std::string& config, const std::string& error, bool isRecall,
                               const std::string& url = {}) {
    Joystick::CallBack cb;
    cb.URL = url;
    cb.Config = config;
    cb.Error = error;
    cb.IsRecall = isRecall;
    return cb;
}

}  // namespace

void JoystickController::Awake() {
    // Without the claim, wake stops here: the object is not kept across scenes and takes no
    // address or key.
    if (!ClaimInstance(instance, this)) return;
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    // The links must be resolved first, since UseServiceLinks copies their values and would not
    // notice a later change.
    ExternalLinks::EnsureResolved();
    UseServiceLinks();
}

void JoystickController::UseServiceLinks() {
    baseEndPoint = ExternalLinks::joystickServer;
    apiKey = ExternalLinks::joystickApiKey;
    // Being present is not enough: the embedded server must also be the one at the address just
    // taken. Otherwise acceptEncoding keeps its current value.
    if (const localcloud::CloudServer* embedded = EmbeddedCloud::Server(); embedded && embedded->ApiBaseUrl() == baseEndPoint)
        acceptEncoding = "identity";
}

void JoystickController::OnDestroy() {
    // Only the registered object clears the reference, so destroying a duplicate leaves the
    // working controller reachable.
    if (instance.Get() == this) instance.Reset();
}

// Any valid JSON is accepted here, so "[1]" yields an array node, whereas a request answered with
// "[1]" fails because JoystickFetch insists on an object.
net::JsonNode JoystickController::ParseData(const std::string& data) {
    net::JsonNode::ParseResult parsed = net::JsonNode::Parse(data);
    return parsed.ok ? parsed.node : net::JsonNode();
}

int32_t& JoystickController::Counter(Family family) {
    switch (family) {
        case Family::SongList:
            return tempRequireSongListValueAttempts;
        case Family::DefaultSettings:
            return tempRequirdefaultSettingsValueAttempts;
        case Family::Legal:
        case Family::Retention:
            break;
    }
    // Legal and retention share this counter, so failures of one use up the attempts of the other.
    return tempRequireLegalValueAttempts;
}

net::HttpRequest JoystickController::BuildRequest(net::HttpMethod method, std::string url) {
    Joystick::JoystickBody request;
    request.u = DeviceId();
    body = net::JsonMapper::ToJson(request).dump();
    net::HttpRequest r = net::HttpRequest::Post(std::move(url), body, "application/json");
    // Post supplies the body and content type for both methods; replacing the method afterwards
    // lets the catalogue's GET take the same path.
    r.method = method;
    r.headers.push_back({"X-Api-Key", apiKey});
    if (!acceptEncoding.empty()) r.headers.push_back({"Accept-Encoding", acceptEncoding});
    r.totalTimeout = requestTimeout;
    return r;
}

JoystickFetch JoystickController::Fetch(net::HttpMethod method, std::string url) {
    // Without a network there is nothing to build: the device id is not even read.
    if (!sdk::HttpSystem::Current()) return JoystickFetch::Send(net::HttpRequest::Get(std::move(url)));
    return JoystickFetch::Send(BuildRequest(method, std::move(url)));
}

// The URL is built before the name is checked so that a refusal can still report it.
JoystickFetch JoystickController::FetchConfig(const std::string& config) {
    std::string url = ExternalLinks::BuildUrl(baseEndPoint, config);
    if (!ExternalLinks::IsValidConfigName(config)) return JoystickFetch::Refuse(std::move(url), kRefusedName);
    return Fetch(net::HttpMethod::Post, std::move(url));
}

engine::Task JoystickController::RequireDataSongList(std::string config, CallBackFn OnSuccessCallback,
                                                     CallBackFn OnErrorCallback, bool iSReCall) {
    return RequireFamily(Family::SongList, std::move(config), std::move(OnSuccessCallback),
                         std::move(OnErrorCallback), iSReCall);
}

engine::Task JoystickController::RequireDataDefaultSettings(std::string config, CallBackFn OnSuccessCallback,
                                                            CallBackFn OnErrorCallback, bool iSReCall) {
    return RequireFamily(Family::DefaultSettings, std::move(config), std::move(OnSuccessCallback),
                         std::move(OnErrorCallback), iSReCall);
}

engine::Task JoystickController::RequireDataLegal(std::string config, CallBackFn OnSuccessCallback,
                                                  CallBackFn OnErrorCallback, bool iSReCall) {
    return RequireFamily(Family::Legal, std::move(config), std::move(OnSuccessCallback), std::move(OnErrorCallback),
                         iSReCall);
}

engine::Task JoystickController::RequireDataRetention(std::string config, CallBackFn OnSuccessCallback,
                                                      CallBackFn OnErrorCallback, bool iSReCall) {
    return RequireFamily(Family::Retention, std::move(config), std::move(OnSuccessCallback),
                         std::move(OnErrorCallback), iSReCall);
}

// Nothing is sent again from here: a retry is the caller's task, prompted by onError. If the
// maximum were 3, failures one to three would raise the counter from 0 to 3 and be reported as
// retryable, and the fourth would be final. A final failure does not reset the counter, so later
// ones are final too until a success with a callback.
engine::Task JoystickController::RequireFamily(Family family, std::string config, CallBackFn onSuccess,
                                               CallBackFn onError, bool iSReCall) {
    // Taken before the wait, because the component can be destroyed while the request is under way
    // and its members must not be touched then.
    engine::Ref<JoystickController> self(this);
    JoystickAnswer answer = co_await FetchConfig(config);
    if (!self) co_return;

    if (answer.ok) {
        // Storing comes before the callback, so onSuccess can already read the new entry. A
        // repeated download adds another payload but replaces the table entry.
        payloads.push_back({config, answer.text});
        JoystickConfigs::dicoConfigs[config] = answer.node;
        if (family == Family::Retention) retentionData = answer.text;
        if (onSuccess) {
            Counter(family) = 0;
            onSuccess(SuccessReport(config, answer.text));
        }
        co_return;
    }

    int32_t& attempts = Counter(family);
    // A retry needs both callbacks, one to prompt it and one to receive its result. A refused name
    // skips this branch, as it would be refused again.
    if (!answer.refused && onSuccess && onError && attempts < ProjectConstants::MaxRequestForAPIAttempts) {
        // Counted before the callback, so whatever onError starts sees the new number.
        ++attempts;
        onError(ErrorReport(config, answer.error, iSReCall));
        co_return;
    }
    const bool noSuccessCallback = !onSuccess;
    // The final report differs from a retryable one: it carries the URL, and IsRecall is false
    // whatever the caller passed.
    if (onError) onError(ErrorReport(config, answer.error, false, answer.url));
    // The callback got the error as it came; the log and the event get the cleaned text.
    const std::string error = ReportText::Clean(answer.error);
    engine::Log::Error(" config is " + config + ", request.error.ToString(): " + error);
    AmplitudeController::SendStringProperty("Joystick_request_error", "ErrorType",
                                            std::string("OnSuccessCallback is nul: ") +
                                                (noSuccessCallback ? "True" : "False") + ", config is " + config +
                                                ",  error is " + error);
}

engine::Task JoystickController::RequireSong(std::string config, CallBackFn OnSuccessCallback,
                                             CallBackFn OnErrorCallback, bool) {
    engine::Ref<JoystickController> self(this);
    JoystickAnswer answer = co_await FetchConfig(config);
    if (!self) co_return;

    if (answer.ok) {
        payloads.push_back({config, answer.text});
        JoystickConfigs::dicoSongs[config] = answer.node;
        if (OnSuccessCallback) OnSuccessCallback(SuccessReport(config, answer.text));
        co_return;
    }
    // Every failure is final here. The event goes out before the callback and is the only trace
    // when no error callback was given.
    AmplitudeController::SendStringProperty("Requesting Song Joystick_request_error", "ErrorLog",
                                            config + " " + ReportText::Clean(answer.error));
    if (OnErrorCallback) OnErrorCallback(ErrorReport(config, answer.error, false));
}

engine::Task JoystickController::LoadTextIntoUI(std::string config, std::string key, engine::Ref<engine::Text> textUI) {
    engine::Ref<JoystickController> self(this);
    JoystickAnswer answer = co_await FetchConfig(config);
    if (!self) co_return;

    if (!answer.ok) {
        AmplitudeController::SendStringProperty("Joystick_request_error", "ErrorLog",
                                                config + " " + ReportText::Clean(answer.error));
        co_return;
    }
    // The label may have gone during the wait, so it is looked up only now. A failed request
    // returned earlier and leaves the old text, while a missing key blanks it.
    if (engine::Text* label = textUI.Get()) label->text = answer.node["data"][key].AsString();
}

// The catalogue path is fixed, so it needs no name check and goes to Fetch directly. No callback
// reports the outcome; a caller waits for the task and then reads hashNew.
engine::Task JoystickController::LoadNewHash() {
    engine::Ref<JoystickController> self(this);
    // GET with the usual headers; the client sends no body with a GET.
    JoystickAnswer answer = co_await Fetch(net::HttpMethod::Get, baseEndPoint + "/env/catalog");
    if (!self) co_return;

    if (!answer.ok) {
        AmplitudeController::SendStringProperty("Joystick_request_error", "config", "hash data");
        co_return;
    }
    JoystickConfigs::hashNew = answer.node;
}
