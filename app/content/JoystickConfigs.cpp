/*
 * Keeps the remote configurations the app works with and the old and new catalogues that show
 * which of them changed. Init maps the app's keys to the service's names, and the other methods go
 * through RemoteName to use that map. The start-up downloads run one after another through
 * JoystickController, skip what dicoConfigs already holds and report each success to the loading
 * bar. CompareHash brings the stored catalogue up to date, while the link and text readers serve
 * the loaded data or a fallback.
 */
#include "app/content/JoystickConfigs.h"

#include <cmath>
#include <limits>

#include "app/account/PreferencesManager.h"
#include "app/content/ExternalLinks.h"
#include "app/content/JoystickController.h"
#include "app/content/ProjectConstants.h"
#include "app/content/ReportText.h"
#include "app/core/session/SingleInstance.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/LoadingController.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace {

// Drops the fraction; values a 32-bit integer cannot hold saturate instead of overflowing.
int TruncateToInt(float v) {
    // Converting NaN or an out-of-range float to int is undefined in C++, so these cases are
    // handled before the cast.
    if (std::isnan(v)) return 0;
    // A float can't hold 2147483647, so the literal rounds up to 2147483648. The comparison must
    // include equality, since that value is already too large for an int; the next lower float,
    // 2147483520, still fits.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The "h" of the catalogue entry whose "n" is `name`; "" when there is none.
std::string CatalogHash(const net::JsonNode& catalog, const std::string& name) {
    const net::JsonNode entries = catalog["catalog"];
    for (int i = 0; i < entries.Count(); ++i) {
        if (entries[i]["n"].AsString() == name) return entries[i]["h"].AsString();
    }
    return {};
}

// The instance slot is empty until the manager's Start has run, so a search by type follows.
// CurrentOrNull lets the call return null when there is no runtime.
PreferencesManager* Preferences() {
    if (PreferencesManager* pm = PreferencesManager::instance.Get()) return pm;
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    return rt ? rt->FindObjectOfType<PreferencesManager>() : nullptr;
}

}  // namespace

void JoystickConfigs::Awake() {
    if (!ClaimInstance(instance, this)) return;
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
}

void JoystickConfigs::Start() {
    // A duplicate that failed to claim the slot in Awake may still get its Start, and must not set
    // anything up.
    if (instance.Get() != this) return;
    Init();
    // The info lines go quiet for the rest of the run, unless the console was asked for them
    // (--verbose); warnings and errors always reach it.
    if (silenceConsoleLog && engine::Log::ConsoleLevel() > engine::LogLevel::Log)
        engine::Log::SetDebugLogEnabled(false);
}

void JoystickConfigs::Init() {
    // The links must be resolved before the covers address is copied, because resolving may start
    // the embedded cloud and change it. The copy is renewed at each call, while the name map is
    // filled once.
    ExternalLinks::EnsureResolved();
    assetStorageUrl = ExternalLinks::storageServer;
    if (!dicoConfigNames.empty()) return;
    dicoConfigNames = {{ProjectConstants::LIST_SONGS, "song_library"},
                       {"settings", "default_settings"},
                       {"legal", "legal"},
                       {"retention_reward", ProjectConstants::LIST_RETENTION}};
}

std::string JoystickConfigs::RemoteName(std::string_view appKey) {
    // Lets a lookup work before Start has run. An unknown key gives an empty string, which callers
    // such as CompareHash test for.
    if (dicoConfigNames.empty()) Init();
    auto it = dicoConfigNames.find(std::string(appKey));
    return it == dicoConfigNames.end() ? std::string() : it->second;
}

engine::Task JoystickConfigs::LoadAllConfigs() {
    // The total is raised by the three downloads before the first begins, so the successes are
    // counted against the full number.
    if (LoadingController* bar = LoadingController::Instance.Get()) bar->totalRequestCount += 3;
    co_await StartTask(DownloadStartUpConfigs());
}

engine::Task JoystickConfigs::LoadMissingConfigs() {
    int missing = 0;
    // With just "settings" loaded, the count is 2 and the bar's total grows by 2. All three
    // download steps still run, but the one for "settings" returns at once because its name is in
    // dicoConfigs, so it adds no success.
    for (const char* key : {"settings", "legal", "retention_reward"}) missing += IsLoaded(key) ? 0 : 1;
    if (missing == 0) co_return;
    if (LoadingController* bar = LoadingController::Instance.Get()) bar->totalRequestCount += missing;
    co_await StartTask(DownloadStartUpConfigs());
}

engine::Task JoystickConfigs::DownloadStartUpConfigs() {
    co_await StartTask(DoAPISettings("settings"));
    co_await StartTask(DoAPILegal("legal"));
    co_await StartTask(DoAPIRetention("retention_reward"));
}

// The parameter is taken by value, so the coroutine holds its own copy across suspensions. The key
// is the app's; the remote name is what dicoConfigs and the client use.
engine::Task JoystickConfigs::DoAPISettings(std::string config) {
    const std::string name = RemoteName(config);
    JoystickController* client = JoystickController::instance.Get();
    if (dicoConfigs.contains(name) || !client) co_return;
    co_await StartTask(client->RequireDataDefaultSettings(
        name, [this](const Joystick::CallBack& cb) { handleSuccessCallback(cb); },
        [this](const Joystick::CallBack& cb) { handleErrorCallback(cb); }, true));
}

engine::Task JoystickConfigs::DoAPILegal(std::string config) {
    const std::string name = RemoteName(config);
    JoystickController* client = JoystickController::instance.Get();
    if (dicoConfigs.contains(name) || !client) co_return;
    co_await StartTask(client->RequireDataLegal(
        name, [this](const Joystick::CallBack& cb) { handleSuccessCallback(cb); },
        [this](const Joystick::CallBack& cb) { handleErrorCallback(cb); }, true));
}

engine::Task JoystickConfigs::DoAPIRetention(std::string config) {
    const std::string name = RemoteName(config);
    JoystickController* client = JoystickController::instance.Get();
    if (dicoConfigs.contains(name) || !client) co_return;
    co_await StartTask(client->RequireDataRetention(
        name, [this](const Joystick::CallBack& cb) { handleSuccessCallback(cb); },
        [this](const Joystick::CallBack& cb) { handleErrorCallback(cb); }, true));
}

void JoystickConfigs::handleSuccessCallback(const Joystick::CallBack&) {
    if (LoadingController* bar = LoadingController::Instance.Get())
        bar->SetSuccessRequestCount(bar->successRequestCount() + 1);
}

void JoystickConfigs::handleErrorCallback(const Joystick::CallBack& callBack) {
    // The address and the error text go through ReportText::Clean before they become an analytics
    // property, where keys must not appear; any field added here that could carry one needs the
    // same.
    AmplitudeController::SendStringProperty("Joystick_request_error", "ErrorType",
                                            "URL is " + ReportText::Clean(callBack.URL) +
                                                ", HandleError is config is " + callBack.Config +
                                                ",  error is " + ReportText::Clean(callBack.Error));
}

// Expects the service's name and not the app key, so ShowLegalText translates first. The task is
// started without waiting, and the label may be filled after this returns.
void JoystickConfigs::LoadTextInto(const std::string& config, const std::string& key,
                                   engine::Ref<engine::Text> textUI) {
    JoystickController* client = JoystickController::instance.Get();
    if (!client) {
        engine::Log::Warning("JoystickConfigs: no remote-configuration client for " + config);
        return;
    }
    StartTask(client->LoadTextIntoUI(config, key, std::move(textUI)));
}

engine::Task JoystickConfigs::CompareHash(std::string config) {
    const std::string name = RemoteName(config);
    // A failed catalogue request leaves no fresh catalogue: there is nothing to compare with,
    // and an empty hash is never stored.
    if (name.empty() || !hashNew["catalog"].IsArray()) co_return;
    const std::string newHash = CatalogHash(hashNew, name);
    // An entry absent from the old catalogue gives an empty hash, which differs from the new one
    // and so counts as a change.
    if (newHash.empty() || CatalogHash(hashOld, name) == newHash) co_return;

    // The work is done on a copy of the old catalogue, so entries for other names survive. If the
    // old node is not an object, or its "catalog" is not an array, a fresh one takes its place.
    // With "legal" stored as "a1" and now "b2", only that entry's "h" changes; a name not yet
    // listed is appended.
    nlohmann::json stored = hashOld.IsObject() ? hashOld.Raw() : nlohmann::json::object();
    if (!stored.contains("catalog") || !stored["catalog"].is_array()) stored["catalog"] = nlohmann::json::array();
    bool found = false;
    for (auto& entry : stored["catalog"]) {
        if (entry.is_object() && entry.value("n", std::string()) == name) {
            entry["h"] = newHash;
            found = true;
        }
    }
    if (!found) stored["catalog"].push_back({{"n", name}, {"h", newHash}});
    // The new catalogue must be in hashOld before SaveHash runs, since SaveHash takes its text
    // from there.
    hashOld = net::JsonNode(std::move(stored));
    if (PreferencesManager* pm = Preferences())
        pm->SaveHash();
    else
        engine::Log::Warning("JoystickConfigs: no settings store to keep the catalogue in");
}

bool JoystickConfigs::IsLoaded(std::string_view appKey) { return dicoConfigs.contains(RemoteName(appKey)); }

std::string JoystickConfigs::ReadConfigText(std::string_view appKey, std::string_view member,
                                            std::string_view fallback) {
    auto it = dicoConfigs.find(RemoteName(appKey));
    // The fallback is used only when the configuration isn't loaded; once it is, its own "data"
    // member decides the result.
    if (it == dicoConfigs.end()) return std::string(fallback);
    return it->second["data"][member].AsString();
}

std::string JoystickConfigs::AboutLink() { return ReadConfigText("legal", "about_clavora", ExternalLinks::urlAbout); }
std::string JoystickConfigs::TermsLink() {
    return ReadConfigText("legal", "terms_of_services", ExternalLinks::urlTermOfService);
}
std::string JoystickConfigs::PrivacyLink() {
    return ReadConfigText("legal", "privacy_policy", ExternalLinks::urlPrivacyPolicy);
}
std::string JoystickConfigs::FeedbackLink() {
    return ReadConfigText("legal", "leave_feedback", ExternalLinks::urlLeaveFeedback);
}
std::string JoystickConfigs::BugReportLink() {
    return ReadConfigText("legal", "bug_reporting", ExternalLinks::urlBugReporting);
}
std::string JoystickConfigs::SupportLink() {
    return ReadConfigText("settings", "support_url", ExternalLinks::urlSupport);
}

// A loaded configuration fills the label at once from memory; otherwise the client is asked for
// the text. The label is checked first because its reference may be empty.
void JoystickConfigs::ShowLegalText(const std::string& member, engine::Ref<engine::Text> textUI) {
    if (IsLoaded("legal")) {
        if (engine::Text* label = textUI.Get()) label->text = ReadConfigText("legal", member, "");
        return;
    }
    LoadTextInto(RemoteName("legal"), member, std::move(textUI));
}

// Copies a song's settings over the previous song's, so a field added to both types must be
// assigned here too or the last song's value remains. Tempo and alpha arrive as floats and lose
// their fraction: a tempo of 92.7 becomes 92.
void JoystickConfigs::SetPlaySettings(const Joystick::PianoSong& e) {
    stretchFactor = e.stretch_factor;
    youtubeLink = e.youtube_link;
    YoutubeDelayTime = e.youtube_delay;
    MidiDelayTime = e.midi_delay;
    default_Tempo = TruncateToInt(e.default_tempo);
    default_RH_Hand = e.default_rh_vis;
    default_LH_Hand = e.default_lh_vis;
    default_RH_Audio = e.default_rh_audio;
    default_LH_Audio = e.default_lh_audio;
    default_YT_Screen = e.default_yt_vis;
    default_YT_Audio = e.default_yt_audio;
    default_Play_Layout = e.default_play_layout_right;
    yt_Scale_X = e.yt_scale_x;
    yt_Scale_Y = e.yt_scale_y;
    yt_Scale_Z = e.yt_scale_z;
    yt_Alpha = TruncateToInt(e.yt_transparency_alpha_value);
    yt_Size = e.yt_size;
    noteGapinSec = e.gap_length_in_sec;
    norm_tile_per_second_easy = e.norm_tile_per_second_easy;
    norm_tile_per_second_medium = e.norm_tile_per_second_medium;
    slider_value_set_by_joystick_easy = e.slider_value_set_by_joystick_easy;
    slider_value_set_by_joystick_medium = e.slider_value_set_by_joystick_medium;
    training_delta = e.training_delta;
}
