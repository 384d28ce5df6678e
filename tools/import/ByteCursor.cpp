/*
 * Reads big-endian numbers, variable-length quantities and sub-ranges from a byte range. Each read
 * checks the length, then stores the value and advances; on failure it records an error and
 * returns false, with position and output untouched. Later failures do not replace the first
 * error, so the message names the original cause.
 */
#include "tools/import/ByteCursor.h"

namespace songimport {

void ByteCursor::Fail(size_t offset, std::string message) {
    if (!error_) error_ = MidiError{offset, std::move(message)};
}

void ByteCursor::Truncated(size_t need, const char* what) {
    Fail(Offset(), std::string("truncated ") + what + ": needs " + std::to_string(need) + " byte" +
                       (need == 1 ? "" : "s") + ", " + std::to_string(Remaining()) + " left");
}

bool ByteCursor::PeekU8(uint8_t& out, const char* what) {
    if (Remaining() < 1) {
        Truncated(1, what);
        return false;
    }
    out = bytes_[pos_];
    return true;
}

bool ByteCursor::ReadU8(uint8_t& out, const char* what) {
    if (!PeekU8(out, what)) return false;
    ++pos_;
    return true;
}

bool ByteCursor::ReadU16(uint16_t& out, const char* what) {
    if (Remaining() < 2) {
        Truncated(2, what);
        return false;
    }
    out = static_cast<uint16_t>(bytes_[pos_] << 8 | bytes_[pos_ + 1]);
    pos_ += 2;
    return true;
}

bool ByteCursor::ReadU32(uint32_t& out, const char* what) {
    if (Remaining() < 4) {
        Truncated(4, what);
        return false;
    }
    // Each byte is widened before shifting: as a promoted int, a byte of 0x80 or more shifted by
    // 24 would not fit.
    out = static_cast<uint32_t>(bytes_[pos_]) << 24 | static_cast<uint32_t>(bytes_[pos_ + 1]) << 16 |
          static_cast<uint32_t>(bytes_[pos_ + 2]) << 8 | static_cast<uint32_t>(bytes_[pos_ + 3]);
    pos_ += 4;
    return true;
}

// Bytes 0x81 0x00 give 1 << 7 | 0 = 128. The position moves only once the last byte is found.
bool ByteCursor::ReadVlq(uint32_t& out, const char* what) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (pos_ + i >= bytes_.size()) {
            Fail(Offset() + i, std::string("truncated ") + what + " (variable-length quantity runs past the end)");
            return false;
        }
        const uint8_t b = bytes_[pos_ + i];
        value = value << 7 | (b & 0x7fu);
        if (!(b & 0x80)) {
            pos_ += i + 1;
            out = value;
            return true;
        }
    }
    Fail(Offset(), std::string(what) + " is a variable-length quantity longer than 4 bytes");
    return false;
}

bool ByteCursor::Take(size_t count, std::span<const uint8_t>& out, const char* what) {
    // Comparing with the bytes left, rather than adding count to the position, cannot overflow on
    // a huge count.
    if (Remaining() < count) {
        Truncated(count, what);
        return false;
    }
    out = bytes_.subspan(pos_, count);
    pos_ += count;
    return true;
}

}  // namespace songimport
