#pragma once
// The remote-content store: parsed configurations by remote name, the table from the app's
// configuration keys to remote names, the service catalogue (stored and fresh), and the current
// song (its notes document and play settings). Everything is static and lives for the run.
//
// App keys of dicoConfigNames: "list songs" -> "song_library", "settings" -> "default_settings",
// "legal" -> "legal", "retention_reward" -> "109_retention_rewards".
#include <map>
#include <string>
#include <string_view>

#include "app/content/JoystickRecords.h"
#include "app/core/session/PianoSong.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "net/JsonNode.h"

class JoystickConfigs : public engine::Component {
public:
    static inline engine::Ref<JoystickConfigs> instance;

    // Covers base URL (ExternalLinks::storageServer), set by Init().
    static inline std::string assetStorageUrl;
    // The fresh catalogue, {"catalog": [{"n": name, "h": hash}, ...]}; empty until fetched.
    static inline net::JsonNode hashNew;
    // The catalogue of the previous run (settings key "hash"); empty when none is stored.
    static inline net::JsonNode hashOld;

    // Parsed configuration answers by remote name, and app key -> remote name.
    static inline std::map<std::string, net::JsonNode> dicoConfigs;
    static inline std::map<std::string, std::string> dicoConfigNames;

    // Current song.
    static inline std::string currentSongId;
    static inline std::map<std::string, net::JsonNode> dicoSongs;

    // Play settings of the chosen song.
    static inline float stretchFactor = 0;
    static inline std::string youtubeLink;
    static inline float YoutubeDelayTime = 0;
    static inline float MidiDelayTime = 0;
    static inline int default_Tempo = 0;
    static inline bool default_RH_Hand = false;
    static inline bool default_LH_Hand = false;
    static inline bool default_RH_Audio = false;
    static inline bool default_LH_Audio = false;
    static inline bool default_YT_Screen = false;
    static inline bool default_YT_Audio = false;
    static inline bool default_Play_Layout = false;
    static inline float yt_Scale_X = 0;
    static inline float yt_Scale_Y = 0;
    static inline float yt_Scale_Z = 0;
    static inline int yt_Alpha = 0;
    static inline float yt_Size = 0;
    static inline float noteGapinSec = 0;
    static inline float norm_tile_per_second_easy = 0;
    static inline float norm_tile_per_second_medium = 0;
    static inline float slider_value_set_by_joystick_easy = 0;
    static inline float slider_value_set_by_joystick_medium = 0;
    static inline float training_delta = 0;

    // Scene setting: switch the info lines of the console log off once started (release
    // behaviour); warnings and errors stay, and --verbose keeps the info lines too.
    bool silenceConsoleLog = true;

    void Awake() override;
    void Start() override;

    // Sets assetStorageUrl and fills dicoConfigNames.
    static void Init();
    // dicoConfigNames[appKey] (the table is filled first if need be); "" for an unknown key.
    [[nodiscard]] static std::string RemoteName(std::string_view appKey);

    // Start-up download: loading bar total +3, then settings, legal and retention in turn.
    engine::Task LoadAllConfigs();
    // The same for the start-up configurations this run does not hold yet, whatever the
    // catalogue says (nothing of them is kept between runs): the bar total grows by their number.
    engine::Task LoadMissingConfigs();
    // Settings, legal and retention in turn, each skipped when already held.
    engine::Task DownloadStartUpConfigs();
    // Each downloads the configuration of an app key unless dicoConfigs already holds it.
    engine::Task DoAPISettings(std::string config);
    engine::Task DoAPILegal(std::string config);
    engine::Task DoAPIRetention(std::string config);
    void handleSuccessCallback(const Joystick::CallBack& callBack);
    void handleErrorCallback(const Joystick::CallBack& callBack);

    // Starts JoystickController::LoadTextIntoUI on this component; `config` is a remote name.
    void LoadTextInto(const std::string& config, const std::string& key, engine::Ref<engine::Text> textUI);

    // Compares one app key's stored and fresh catalogue hash; on a difference the stored entry
    // takes the fresh hash and the catalogue is saved. Without a usable fresh or stored
    // catalogue it compares and writes nothing.
    engine::Task CompareHash(std::string config);

    // Readers: data.<member> of the configuration of an app key as text; `fallback` when that
    // configuration is not in the store, "" when it is there without the member.
    [[nodiscard]] static bool IsLoaded(std::string_view appKey);
    [[nodiscard]] static std::string ReadConfigText(std::string_view appKey, std::string_view member,
                                                    std::string_view fallback);
    // The links of the dashboard and sign-up pages, with ExternalLinks' fallbacks.
    [[nodiscard]] static std::string AboutLink();        // legal about_clavora / urlAbout
    [[nodiscard]] static std::string TermsLink();        // legal terms_of_services / urlTermOfService
    [[nodiscard]] static std::string PrivacyLink();      // legal privacy_policy / urlPrivacyPolicy
    [[nodiscard]] static std::string FeedbackLink();     // legal leave_feedback / urlLeaveFeedback
    [[nodiscard]] static std::string BugReportLink();    // legal bug_reporting / urlBugReporting
    [[nodiscard]] static std::string SupportLink();      // settings support_url / urlSupport
    // A legal text shown on its page: from the store, or else fetched into the label.
    void ShowLegalText(const std::string& member, engine::Ref<engine::Text> textUI);

    // Copies every play setting from a catalogue entry (fractions of the tempo and alpha dropped).
    static void SetPlaySettings(const Joystick::PianoSong& entry);
};
