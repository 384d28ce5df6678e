#pragma once
// Opens a web address outside the app (the system browser on desktop) as a service. Game code
// calls UrlOpener::Current().Open(url); a shell installs its platform's implementation with
// SetCurrent. With none installed, nothing is opened and a warning says so.
#include <string>
#include <string_view>

namespace sdk {

struct UrlOpenResult {
    bool opened = false;
    std::string error;  // why not, when not opened
};

enum class WebScheme { HttpOrHttps, HttpsOnly };

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    [[nodiscard]] virtual UrlOpenResult Open(std::string_view url) = 0;

    // True for an absolute http or https address with a host (a name, an IPv4 address or a
    // bracketed IPv6 address, no user part) and an optional port, written only with printable
    // ASCII that needs no escaping: no spaces, control characters, quotes or angle brackets,
    // and every '%' followed by two hex digits.
    [[nodiscard]] static bool IsWebAddress(std::string_view url,
                                           WebScheme schemes = WebScheme::HttpOrHttps);
    // The address as a log may show it: without query and fragment, unprintable bytes as '?',
    // at most 120 characters.
    [[nodiscard]] static std::string LogSafe(std::string_view url);

    // The installed service, or one that opens nothing.
    [[nodiscard]] static UrlOpener& Current();
    // Installs `opener` (not owned; it must outlive its use); null restores the default.
    static void SetCurrent(UrlOpener* opener);
};

}  // namespace sdk
