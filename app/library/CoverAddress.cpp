/*
 * Builds a cover's address by encoding its file name byte by byte and appending it to the storage
 * base. A refused name yields no address at all.
 */
#include "app/library/CoverAddress.h"

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> CoverAddress::EncodeSegment(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string_view::npos)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(fileName.size());
    for (const char ch : fileName) {
        // Where char is signed, a byte above 127 would be negative and index outside kHex. As
        // unsigned, 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> CoverAddress::For(std::string_view storageBase,
                                             std::string_view fileName) {
    std::optional<std::string> segment = EncodeSegment(fileName);
    if (!segment) return std::nullopt;
    // No separator is added, so the base must already end with one.
    return std::string(storageBase) + *segment;
}
