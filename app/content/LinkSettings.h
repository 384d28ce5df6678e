#pragma once
// The deployment settings as read from the settings file and the environment (LinkSettingsLoader).
#include <string>

struct LinkSettings {
    std::string joystickServer;  // "" -> the embedded local cloud
    std::string storageServer;
    std::string developmentKey;
    std::string productionKey;
    // "production" (default) or "development": which key is in use.
    std::string environment = "production";
    // When set, the key in use whatever the environment (the embedded cloud's fresh key).
    std::string keyOverride;
    std::string amplitudeApiKey;
    // Content served by the embedded local cloud; "" -> the shipped content.
    std::string embeddedContentDir;
    std::string urlAbout;
    std::string urlTermOfService;
    std::string urlPrivacyPolicy;
    std::string urlLeaveFeedback;
    std::string urlBugReporting;
    std::string urlSupport;
    std::string urlContact;

    // Keys of the settings file (keyOverride is never read from it).
    template <class V>
    void Fields(V& v) {
        v("joystickServer", joystickServer);
        v("storageServer", storageServer);
        v("developmentKey", developmentKey);
        v("productionKey", productionKey);
        v("environment", environment);
        v("amplitudeApiKey", amplitudeApiKey);
        v("embeddedContentDir", embeddedContentDir);
        v("urlAbout", urlAbout);
        v("urlTermOfService", urlTermOfService);
        v("urlPrivacyPolicy", urlPrivacyPolicy);
        v("urlLeaveFeedback", urlLeaveFeedback);
        v("urlBugReporting", urlBugReporting);
        v("urlSupport", urlSupport);
        v("urlContact", urlContact);
    }

    [[nodiscard]] bool Development() const { return environment == "development"; }
    [[nodiscard]] std::string KeyInUse() const {
        if (!keyOverride.empty()) return keyOverride;
        return Development() ? developmentKey : productionKey;
    }
};
