#include "localcloud/ContentHash.h"

namespace localcloud {

std::string ContentHash::Of(const nlohmann::json& content) {
    // nlohmann keeps object members in a std::map, so dump() is already canonical (sorted, compact).
    // Invalid UTF-8 inside strings is replaced rather than thrown on.
    return Hex(Fnv1a64(content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

uint64_t ContentHash::Fnv1a64(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string ContentHash::Hex(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

}  // namespace localcloud
