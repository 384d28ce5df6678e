#pragma once
// Reads the deployment settings: the JSON settings file shipped beside the program, then the
// environment on top of it.
//
//   settings file   clavora-links.json beside the executable (installed: in the asset directory), or
//                   the file CLAVORA_LINKS_FILE names;
//                   an object with the keys of LinkSettings::Fields (missing keys stay empty)
//   environment     CLAVORA_JOYSTICK_SERVER, CLAVORA_STORAGE_SERVER, CLAVORA_JOYSTICK_ENV
//                   (development | production), CLAVORA_JOYSTICK_DEV_KEY, CLAVORA_JOYSTICK_PROD_KEY,
//                   CLAVORA_JOYSTICK_KEY (the key of the chosen environment), CLAVORA_AMPLITUDE_API_KEY,
//                   CLAVORA_CONTENT_DIR (content of the embedded local cloud)
//
// Warnings name the setting, never its value.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/LinkSettings.h"

class LinkSettingsLoader {
public:
    static constexpr const char* kFileName = "clavora-links.json";

    // Looks a variable up; the process environment by default.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    struct Result {
        LinkSettings settings;
        bool fileRead = false;
        std::vector<std::string> warnings;
    };

    [[nodiscard]] static Environment ProcessEnvironment();
    // The settings file the program uses: CLAVORA_LINKS_FILE, else beside the executable.
    [[nodiscard]] static std::filesystem::path DefaultFile(const Environment& env);
    // File (a missing one is no error), then environment, then checks.
    [[nodiscard]] static Result Load(const std::filesystem::path& file, const Environment& env);
    [[nodiscard]] static Result LoadDefault();
    // The settings file's text over `base`; false (with a warning) when it is not a JSON object.
    static bool ReadText(std::string_view text, LinkSettings& base, std::vector<std::string>& warnings);
};
