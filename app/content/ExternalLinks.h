#pragma once
// Deployment settings: service addresses, keys and fallback web links. They come from the
// settings file shipped beside the program (clavora-links.json) with environment variables
// overriding it (see LinkSettingsLoader); none is written in the code. With no service address
// configured, the embedded local cloud is started and its fresh key used.
//
// Keys never go into a log line, a report or an analytics property.
#include <string>
#include <string_view>

#include "app/content/LinkSettings.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class ExternalLinks : public engine::Component {
public:
    // Fixed for the run once resolved.
    static inline std::string storageServer;   // covers base, ends in "/covers/"
    static inline std::string joystickServer;  // REST base, ends in "/api/v1"
    static inline std::string joystickApiKey;  // the key in use ("X-Api-Key")
    static inline std::string developmentKey;
    static inline std::string productionKey;
    static inline std::string urlAbout;
    static inline std::string urlTermOfService;
    static inline std::string urlPrivacyPolicy;
    static inline std::string urlLeaveFeedback;
    static inline std::string urlBugReporting;
    static inline std::string urlSupport;
    static inline std::string urlContact;

    // Per instance (scene settings).
    bool isDevServer = false;
    engine::Ref<engine::Text> serverText;

    void Start() override;

    // Analytics key (kept a function for the analytics sender); "" when none is configured.
    [[nodiscard]] static std::string amplitudeApiKey();

    // joystickServer + "/config/" + name as one encoded path segment + "/dynamic".
    [[nodiscard]] static std::string BuildBaseUrl(std::string_view config);
    // The same URL under another REST base.
    [[nodiscard]] static std::string BuildUrl(std::string_view server, std::string_view config);
    // A name that can travel as one path segment: not empty, no "/", "..", "?", "#" or control
    // characters.
    [[nodiscard]] static bool IsValidConfigName(std::string_view config);
    // Percent-encodes everything but A-Z a-z 0-9 - . _ ~.
    [[nodiscard]] static std::string EncodePathSegment(std::string_view segment);

    // True when the key in use is the (non-empty) production key.
    [[nodiscard]] static bool productionServer();

    // Resolves the settings once per run: file beside the program plus environment; with no
    // service address the embedded local cloud is started. Later calls do nothing.
    static void EnsureResolved();
    // Installs the given settings as they are (tests and hosts); counts as resolved.
    static void Apply(const LinkSettings& settings);
    // Forgets the settings (tests).
    static void Forget();
    [[nodiscard]] static bool Resolved() { return resolved_; }

private:
    static inline bool resolved_ = false;
    static inline std::string amplitudeKey_;
};
