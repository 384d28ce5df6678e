/*
 * Turns bytes read from the system's random device into hex text, or yields nothing when the read
 * falls short.
 */
#include "localcloud/RandomKey.h"

#include <fstream>
#include <vector>


namespace localcloud {

std::optional<std::string> RandomKey::Hex(std::size_t bytes) {
    std::ifstream source("/dev/urandom", std::ios::binary);
    std::vector<char> raw(bytes);
    if (!source.read(raw.data(), static_cast<std::streamsize>(raw.size()))) {
        return std::nullopt;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string key;
    key.reserve(bytes * 2);
    for (const char c : raw) {
        // Where char is signed, 0xA7 would shift to a negative index; unsigned, it gives 'a' then
        // '7'.
        const auto byte = static_cast<unsigned char>(c);
        key.push_back(kDigits[byte >> 4]);
        key.push_back(kDigits[byte & 0xF]);
    }
    return key;
}

}  // namespace localcloud
