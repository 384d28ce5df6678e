#pragma once
// The value types a setting can hold and the containers the store keeps them in.
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

using SettingsValue = std::variant<std::int32_t, float, std::string>;
using SettingsMap = std::map<std::string, SettingsValue, std::less<>>;
using SettingsKeySet = std::set<std::string, std::less<>>;

// Type tags as written to the file; never renumber.
enum class SettingsType : int { Int = 0, Float = 1, String = 2 };

// Equal type and value; floats compare by bit pattern so -0.0 != 0.0 and NaN == NaN.
inline bool SameSettingsValue(const SettingsValue& a, const SettingsValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace engine
