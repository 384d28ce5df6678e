#pragma once
// Bounded big-endian reads over a byte range. Every read checks the bytes left first; a failed
// read leaves the cursor where it was and records an error naming the offset. Offsets are
// absolute within the whole file, so a cursor over one chunk still reports file positions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/import/MidiError.h"

namespace songimport {

class ByteCursor {
public:
    // `bytes` starts at file offset `base`.
    explicit ByteCursor(std::span<const uint8_t> bytes, size_t base = 0) : bytes_(bytes), base_(base) {}

    [[nodiscard]] size_t Offset() const { return base_ + pos_; }
    [[nodiscard]] size_t Remaining() const { return bytes_.size() - pos_; }
    [[nodiscard]] bool AtEnd() const { return pos_ == bytes_.size(); }

    [[nodiscard]] bool ReadU8(uint8_t& out, const char* what);
    [[nodiscard]] bool PeekU8(uint8_t& out, const char* what);
    [[nodiscard]] bool ReadU16(uint16_t& out, const char* what);
    [[nodiscard]] bool ReadU32(uint32_t& out, const char* what);
    // A variable-length quantity: at most 4 bytes, 7 bits each, high bit = more to come.
    [[nodiscard]] bool ReadVlq(uint32_t& out, const char* what);
    // The next `count` bytes as a sub-range (never beyond the end).
    [[nodiscard]] bool Take(size_t count, std::span<const uint8_t>& out, const char* what);

    // Records an error at the given file offset (the first error wins).
    void Fail(size_t offset, std::string message);
    [[nodiscard]] const std::optional<MidiError>& Error() const { return error_; }

private:
    void Truncated(size_t need, const char* what);

    std::span<const uint8_t> bytes_;
    size_t base_ = 0;
    size_t pos_ = 0;
    std::optional<MidiError> error_;
};

}  // namespace songimport
