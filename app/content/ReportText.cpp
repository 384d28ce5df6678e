/*
 * Rewrites text in two passes: each http or https URL is first replaced by its reduced form, then
 * every given secret still present is replaced by the marker. The short form of Clean reads the
 * keys when it is called, so it works with their current values.
 */
#include "app/content/ReportText.h"

#include <cctype>

#include "app/content/ExternalLinks.h"
#include "net/http/RedactedUrl.h"

namespace {

// Needs i <= text.size(), since the subtraction is unsigned. Schemes match in either case.
bool StartsUrlAt(std::string_view text, size_t i) {
    auto matches = [&](std::string_view scheme) {
        if (text.size() - i < scheme.size()) return false;
        for (size_t k = 0; k < scheme.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(text[i + k])) != scheme[k]) return false;
        }
        return true;
    };
    return matches("http://") || matches("https://");
}

// A URL runs to the first blank, quote, angle bracket or control character.
bool EndsUrl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`';
}

std::string RedactUrls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!StartsUrlAt(text, i)) {
            out.push_back(text[i++]);
            continue;
        }
        size_t end = i;
        while (end < text.size() && !EndsUrl(text[end])) ++end;
        out += net::RedactedUrl(text.substr(i, end - i));
        // The scheme itself holds no ending character, so `end` lies at least seven characters
        // past `i` and the loop moves on.
        i = end;
    }
    return out;
}

void BlankOut(std::string& text, const std::string& secret) {
    // An empty string is found at every position, so the loop below would never end.
    if (secret.empty()) return;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
        text.replace(at, secret.size(), ReportText::kBlank);
        // Stepping over the marker keeps a secret such as "red", which occurs inside it, from
        // being replaced again without end.
        at += ReportText::kBlank.size();
    }
}

}  // namespace

std::string ReportText::Clean(std::string_view text, const std::vector<std::string>& secrets) {
    std::string out = RedactUrls(text);
    for (const std::string& secret : secrets) BlankOut(out, secret);
    return out;
}

std::string ReportText::Clean(std::string_view text) {
    return Clean(text, {ExternalLinks::joystickApiKey, ExternalLinks::developmentKey, ExternalLinks::productionKey,
                        ExternalLinks::amplitudeApiKey()});
}
