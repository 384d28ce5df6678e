/*
 * Resolves the deployment settings into static members and builds configuration addresses from
 * them. EnsureResolved loads the settings, installs them with Apply and falls back on
 * EmbeddedCloud when no service address results. Code that reads the static members needs that
 * call to have happened first, while the Start of a scene's component makes it itself and then
 * marks a development server.
 */
#include "app/content/ExternalLinks.h"

#include "app/content/EmbeddedCloud.h"
#include "app/content/LinkSettingsLoader.h"
#include "engine/log/Log.h"

namespace {

bool Unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

void ExternalLinks::Start() {
    EnsureResolved();
    // The empty check matters: with neither key configured the two strings would be equal and the
    // label would appear.
    if (!joystickApiKey.empty() && joystickApiKey == developmentKey) isDevServer = true;
    if (isDevServer) {
        if (engine::Text* label = serverText.Get()) label->text = "DEV-SERVER";
    }
}

// Before the settings are resolved, the key is read straight from the loader, so asking for it
// does not start the embedded cloud as EnsureResolved might.
std::string ExternalLinks::amplitudeApiKey() {
    if (resolved_) return amplitudeKey_;
    return LinkSettingsLoader::LoadDefault().settings.amplitudeApiKey;
}

bool ExternalLinks::IsValidConfigName(std::string_view config) {
    if (config.empty() || config.find("..") != std::string_view::npos) return false;
    for (char c : config) {
        const auto u = static_cast<unsigned char>(c);
        // The byte is compared as unsigned because a plain char may be negative, and then bytes of
        // UTF-8 text would fall below 0x20 and be refused.
        if (c == '/' || c == '?' || c == '#' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::string ExternalLinks::EncodePathSegment(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(segment.size());
    for (char c : segment) {
        if (Unreserved(c)) {
            out.push_back(c);
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        out.push_back('%');
        // The high four bits give the first digit and the low four the second: a space, 0x20,
        // becomes "%20".
        out.push_back(kHex[u >> 4]);
        out.push_back(kHex[u & 0xF]);
    }
    return out;
}

std::string ExternalLinks::BuildUrl(std::string_view server, std::string_view config) {
    return std::string(server) + "/config/" + EncodePathSegment(config) + "/dynamic";
}

std::string ExternalLinks::BuildBaseUrl(std::string_view config) { return BuildUrl(joystickServer, config); }

bool ExternalLinks::productionServer() { return !productionKey.empty() && joystickApiKey == productionKey; }

void ExternalLinks::Apply(const LinkSettings& s) {
    joystickServer = s.joystickServer;
    storageServer = s.storageServer;
    developmentKey = s.developmentKey;
    productionKey = s.productionKey;
    joystickApiKey = s.KeyInUse();
    amplitudeKey_ = s.amplitudeApiKey;
    urlAbout = s.urlAbout;
    urlTermOfService = s.urlTermOfService;
    urlPrivacyPolicy = s.urlPrivacyPolicy;
    urlLeaveFeedback = s.urlLeaveFeedback;
    urlBugReporting = s.urlBugReporting;
    urlSupport = s.urlSupport;
    urlContact = s.urlContact;
    resolved_ = true;
}

void ExternalLinks::EnsureResolved() {
    if (resolved_) return;
    LinkSettingsLoader::Result loaded = LinkSettingsLoader::LoadDefault();
    for (const std::string& warning : loaded.warnings) engine::Log::Warning("ExternalLinks: " + warning);
    Apply(loaded.settings);
    if (!joystickServer.empty()) return;
    // Apply has already marked the settings as resolved, so a failed cloud start is not tried
    // again by later calls. Starting the cloud overwrites storageServer, so a configured covers
    // address is saved first and put back afterwards.
    const std::string configuredStorage = storageServer;
    const EmbeddedCloud::StartResult cloud = EmbeddedCloud::Start(
        loaded.settings.embeddedContentDir.empty() ? EmbeddedCloud::DefaultContentDir()
                                                   : std::filesystem::path(loaded.settings.embeddedContentDir));
    if (!configuredStorage.empty()) storageServer = configuredStorage;
    if (cloud.ok)
        engine::Log::Info("ExternalLinks: no service address configured; using the embedded local cloud at " +
                          joystickServer);
    else
        engine::Log::Warning("ExternalLinks: no service address configured and the embedded local cloud did not "
                             "start: " + cloud.error);
}

void ExternalLinks::Forget() {
    Apply(LinkSettings{});
    resolved_ = false;
}
