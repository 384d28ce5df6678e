/*
 * Decides which addresses count as web links, makes addresses fit for the log and holds the
 * process-wide opener. IsWebAddress works in stages: first every character, then the scheme, then
 * the host and port; path, query and fragment get only the character check. Until an opener is
 * installed, Current returns one that refuses every address with a warning.
 */
#include "sdk/device/UrlOpener.h"

#include "engine/log/Log.h"

namespace sdk {
namespace {

class NoUrlOpener : public UrlOpener {
  public:
    UrlOpenResult Open(std::string_view url) override {
        engine::Log::Warning("No URL opener installed; not opening " + LogSafe(url));
        return {false, "no URL opener installed"};
    }
};

UrlOpener* g_current = nullptr;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Printable ASCII that an address may carry as it is.
bool IsAddressChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    constexpr std::string_view kNeedEscaping = "\"<>\\^`{|}";
    return kNeedEscaping.find(c) == std::string_view::npos;
}

// Setting bit 0x20 lowers an ASCII letter: 'H' 0x48 becomes 'h' 0x68. The second argument must
// already be in lower case.
bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != lower[i]) return false;
    return true;
}

// host: dot-separated labels of letters, digits and '-', or "[...]" with an IPv6 address.
bool IsHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!IsHex(c) && c != ':' && c != '.') return false;
        return true;
    }
    // Counts the characters since the last dot. A zero at a dot or at the end means an empty
    // label, so "a..b" and "a." both fail.
    size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
        } else if (IsAlpha(c) || IsDigit(c) || c == '-') {
            if (++label > 63) return false;
        } else {
            return false;
        }
    }
    return label > 0;
}

bool IsPort(std::string_view port) {
    // Five digits at most keep the value at 99999 or below, so the sum cannot overflow; the range
    // check then refuses 0 and 65536.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

bool UrlOpener::IsWebAddress(std::string_view url, WebScheme schemes) {
    if (url.empty() || url.size() > 8192) return false;
    for (size_t i = 0; i < url.size(); ++i) {
        if (!IsAddressChar(url[i])) return false;
        // A '%' needs two hex digits after it: "%2F" passes, "%2" at the end does not.
        if (url[i] == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return false;
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    const bool https = EqualsLower(scheme, "https");
    if (!https && (schemes == WebScheme::HttpsOnly || !EqualsLower(scheme, "http"))) return false;
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an '@' is user information, not the host, and could be mistaken for the site
    // being opened.
    if (authority.find('@') != std::string_view::npos) return false;
    // The port follows the last ':' outside the brackets of an IPv6 host.
    const size_t close = authority.rfind(']');
    // In "[::1]" the last ':' lies before the closing bracket, so the whole is the host; in
    // "[::1]:8080" it lies after and starts the port.
    const size_t portColon = authority.rfind(':');
    if (portColon != std::string_view::npos &&
        (close == std::string_view::npos || portColon > close))
        return IsHost(authority.substr(0, portColon)) && IsPort(authority.substr(portColon + 1));
    return IsHost(authority);
}

std::string UrlOpener::LogSafe(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string out;
    for (char c : url.substr(0, 120)) out += IsAddressChar(c) ? c : '?';
    if (url.size() > 120) out += "...";
    return out;
}

UrlOpener& UrlOpener::Current() {
    static NoUrlOpener none;
    return g_current ? *g_current : none;
}

void UrlOpener::SetCurrent(UrlOpener* opener) { g_current = opener; }

}  // namespace sdk
