/*
 * Copies text byte by byte or sequence by sequence: printable ASCII goes straight through,
 * SequenceLength decides whether a higher byte starts a sequence to keep whole, and what remains
 * is written as hex. Newlines and tabs are escaped too.
 */
#include "engine/io/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates, at
// most U+10FFFF), or 0.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t c = b(i);
    size_t n = 0;
    uint8_t lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        // Only the second byte has a narrower range after some lead bytes: below 0xa0 after 0xe0
        // would be overlong, and above 0x9f after 0xed would be a surrogate.
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
    // C1 control characters (U+0080..U+009F) act on terminals too.
    if (c == 0xc2 && b(i + 1) < 0xa0) return 0;
    return n;
}

}  // namespace

std::string TerminalText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (const size_t n = c >= 0x80 ? SequenceLength(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
        // Only one byte is consumed, so the next is judged afresh: a cut-off e2 82 comes out as
        // \xe2\x82.
        ++i;
    }
    return out;
}

}  // namespace engine
