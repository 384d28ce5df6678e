/*
 * Builds the deployment settings in layers, each written over the one before: the struct's
 * defaults, the file's values, then the environment variables. A final pass normalises the
 * addresses and looks at the key. LoadDefault joins the process environment to the file search,
 * and Load runs the layers in their fixed order. Problems do not stop a load: they are added to
 * the warnings, and the caller gets a filled result either way.
 */
#include "app/content/LinkSettingsLoader.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/content/AssetDirectory.h"
#include "net/JsonMapper.h"
#include "net/JsonNode.h"

namespace {

// Compared with the file's size before its text is read, so an oversized file is not taken into
// memory.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

void TrimTrailingSlashes(std::string& url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
}

bool IsHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The service keys are 32 ASCII letters and digits.
bool LooksLikeServiceKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key) {
        // The cast is needed because isalnum is undefined for negative char values, which
        // non-ASCII bytes can be.
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// An empty variable counts as unset, so it cannot blank out a value that came from the file.
void Override(const LinkSettingsLoader::Environment& env, const char* name, std::string& field) {
    if (auto value = env(name); value && !value->empty()) field = *value;
}

// Repairs the merged settings in place. The environment name is settled first because KeyInUse
// depends on it further down.
void Check(LinkSettings& s, std::vector<std::string>& warnings) {
    if (s.environment != "development" && s.environment != "production") {
        warnings.push_back("environment must be development or production; using production");
        s.environment = "production";
    }
    TrimTrailingSlashes(s.joystickServer);
    if (!s.joystickServer.empty() && !IsHttpUrl(s.joystickServer)) {
        warnings.push_back("joystickServer is not an http(s) address; ignored");
        s.joystickServer.clear();
    }
    if (!s.storageServer.empty() && !IsHttpUrl(s.storageServer)) {
        warnings.push_back("storageServer is not an http(s) address; ignored");
        s.storageServer.clear();
    }
    if (!s.storageServer.empty() && s.storageServer.back() != '/') s.storageServer.push_back('/');
    // The key matters only for a configured server. An ill-formed key is reported but stays in
    // use.
    if (!s.joystickServer.empty()) {
        const std::string key = s.KeyInUse();
        if (key.empty())
            warnings.push_back(std::string("no ") + (s.Development() ? "developmentKey" : "productionKey") +
                               " for the configured joystickServer");
        else if (!LooksLikeServiceKey(key))
            warnings.push_back("the joystick key in use is not 32 letters and digits");
    }
}

}  // namespace

LinkSettingsLoader::Environment LinkSettingsLoader::ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::filesystem::path LinkSettingsLoader::DefaultFile(const Environment& env) {
    if (auto named = env("CLAVORA_LINKS_FILE"); named && !named->empty()) return *named;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the /proc link the bare file name is returned, which resolves against the current
    // working directory.
    if (ec) return kFileName;
    // Beside the program in the build tree; an install keeps it with the assets.
    const std::filesystem::path beside = exe.parent_path() / kFileName;
    const std::filesystem::path installed = AssetDirectory::ForProgram(exe) / kFileName;
    // The installed copy is taken only if it exists and none lies beside the program. With neither
    // present the path beside the program is returned, and Load accepts that it is missing.
    if (!std::filesystem::exists(beside, ec) && std::filesystem::exists(installed, ec)) return installed;
    return beside;
}

bool LinkSettingsLoader::ReadText(std::string_view text, LinkSettings& base, std::vector<std::string>& warnings) {
    const auto parsed = net::JsonNode::Parse(text);
    // Text that fails here leaves `base` as it was, so the defaults stand.
    if (!parsed.ok || !parsed.node.IsObject()) {
        warnings.push_back("settings file is not a JSON object; ignored");
        return false;
    }
    net::JsonMapper::FromJson(parsed.node, base);
    return true;
}

LinkSettingsLoader::Result LinkSettingsLoader::Load(const std::filesystem::path& file, const Environment& env) {
    Result result;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        const auto size = std::filesystem::file_size(file, ec);
        std::ifstream in(file, std::ios::binary);
        if (ec || size > kMaxFileBytes || !in) {
            result.warnings.push_back("settings file " + file.filename().string() + " unreadable or too large; ignored");
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            result.fileRead = ReadText(text.str(), result.settings, result.warnings);
        }
    }
    LinkSettings& s = result.settings;
    Override(env, "CLAVORA_JOYSTICK_SERVER", s.joystickServer);
    Override(env, "CLAVORA_STORAGE_SERVER", s.storageServer);
    Override(env, "CLAVORA_JOYSTICK_ENV", s.environment);
    Override(env, "CLAVORA_JOYSTICK_DEV_KEY", s.developmentKey);
    Override(env, "CLAVORA_JOYSTICK_PROD_KEY", s.productionKey);
    // Must follow the three overrides above: the environment name decides which key field is
    // written, and this variable wins over the specific ones. With the environment "development",
    // CLAVORA_JOYSTICK_KEY replaces developmentKey even if CLAVORA_JOYSTICK_DEV_KEY was set. An
    // unknown name selects productionKey, matching the fallback in Check.
    Override(env, "CLAVORA_JOYSTICK_KEY", s.Development() ? s.developmentKey : s.productionKey);
    Override(env, "CLAVORA_AMPLITUDE_API_KEY", s.amplitudeApiKey);
    Override(env, "CLAVORA_CONTENT_DIR", s.embeddedContentDir);
    Check(s, result.warnings);
    return result;
}

LinkSettingsLoader::Result LinkSettingsLoader::LoadDefault() {
    const Environment env = ProcessEnvironment();
    return Load(DefaultFile(env), env);
}
