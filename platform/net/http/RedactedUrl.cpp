#include "net/http/RedactedUrl.h"

#include <curl/curl.h>

#include <memory>

#include "net/http/CurlGlobal.h"

namespace net {
namespace {

constexpr const char* kInvalid = "<invalid url>";

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct PartDeleter {
    void operator()(char* p) const { curl_free(p); }
};

// One part of the parsed URL; empty when the URL has none.
std::string Part(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return {};
    std::unique_ptr<char, PartDeleter> owned(raw);
    return std::string(raw);
}

}  // namespace

std::string RedactedUrl(std::string_view url) {
    // Parsed the way curl itself reads it, so the log names what was really asked for.
    if (url.find('\0') != std::string_view::npos) return kInvalid;
    EnsureCurlInitialized();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return kInvalid;
    const std::string text(url);
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return kInvalid;
    std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
    std::string host = Part(parsed.get(), CURLUPART_HOST);
    if (scheme.empty()) return kInvalid;
    std::string out = scheme + "://" + host;
    std::string port = Part(parsed.get(), CURLUPART_PORT);
    if (!port.empty()) out += ":" + port;
    std::string path = Part(parsed.get(), CURLUPART_PATH);
    out += path.empty() ? "/" : path;
    return out;
}

}  // namespace net
