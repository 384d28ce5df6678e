#pragma once
// Case-insensitive comparison for header names and URL schemes (ASCII only, as HTTP defines them).
#include <algorithm>
#include <cctype>
#include <string_view>

namespace net {

[[nodiscard]] inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace net
