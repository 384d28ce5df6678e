#pragma once
// A fresh secret key: random bytes from the system's generator as lowercase hex.
#include <cstddef>
#include <optional>
#include <string>

namespace localcloud {

class RandomKey {
public:
    // 16 bytes give 32 hex digits, the length of the service's real keys.
    [[nodiscard]] static std::optional<std::string> Hex(std::size_t bytes = 16);
};

}  // namespace localcloud
