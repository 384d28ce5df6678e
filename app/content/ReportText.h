#pragma once
// Text that leaves the app (analytics properties, log lines) made safe: every URL inside it is cut
// to scheme://host[:port]/path (no credentials, query or fragment) and the service keys in use
// are blanked out wherever they appear.
#include <string>
#include <string_view>
#include <vector>

class ReportText {
public:
    static constexpr std::string_view kBlank = "[redacted]";

    // Cleans `text` of URL queries and of the keys ExternalLinks holds.
    [[nodiscard]] static std::string Clean(std::string_view text);
    // Cleans `text` of URL queries and of the given secrets (empty ones are ignored).
    [[nodiscard]] static std::string Clean(std::string_view text, const std::vector<std::string>& secrets);
};
