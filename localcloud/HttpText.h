#pragma once
// Small text helpers for HTTP fields: optional whitespace, and ASCII case (header names, tokens
// and codings compare without case).
#include <string>
#include <string_view>

namespace localcloud {

class HttpText {
public:
    // Without leading and trailing spaces and tabs.
    [[nodiscard]] static std::string_view Trim(std::string_view text);
    [[nodiscard]] static std::string Lowered(std::string_view text);
    [[nodiscard]] static bool EqualsNoCase(std::string_view a, std::string_view b);
};

}  // namespace localcloud
