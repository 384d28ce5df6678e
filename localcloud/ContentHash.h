#pragma once
// The hash the service gives a configuration: FNV-1a (64 bit) over the compact JSON text of the
// content with object keys sorted, as 16 lowercase hex digits. Layout and key order of the file
// do not change it; any change of a value does.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace localcloud {

class ContentHash {
public:
    [[nodiscard]] static std::string Of(const nlohmann::json& content);
    [[nodiscard]] static uint64_t Fnv1a64(std::string_view bytes);
    [[nodiscard]] static std::string Hex(uint64_t value);
};

}  // namespace localcloud
