#include "net/MailAddress.h"

#include <cstdint>
#include <string>

namespace net {
namespace {

// Every reader below takes the text and a position, checks the position against the size before
// each access, and on success leaves the position just past what it read.

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

bool IsAlphaNumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Printable ASCII allowed unquoted in an atom.
bool IsAtomText(unsigned char c) {
    return IsAlphaNumeric(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) !=
                                    std::string_view::npos;
}

// Printable ASCII allowed inside quotes without an escape (everything but '"' and '\').
bool IsQuotedText(unsigned char c) { return c >= 33 && c <= 126 && c != '"' && c != '\\'; }

// Printable ASCII allowed inside a domain literal (everything but '[', ']' and '\').
bool IsLiteralText(unsigned char c) { return c >= 33 && c <= 126 && c != '[' && c != ']' && c != '\\'; }

// Printable ASCII allowed in an unquoted display name.
bool IsNameText(unsigned char c) {
    return (c >= 32 && c <= 126 && c != '"' && c != '<' && c != '>' && c != '\\' && c != '@') || c == '\t';
}

// Length of the well-formed UTF-8 sequence for a non-ASCII, non-control character at pos, else 0.
size_t Utf8Length(std::string_view s, size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    // Sequence length, payload bits of the lead byte, and the smallest code that needs this length.
    struct Form {
        unsigned char mask, marker, payload;
        size_t length;
        uint32_t smallest;
    };
    constexpr Form kForms[] = {{0xE0, 0xC0, 0x1F, 2, 0x80}, {0xF0, 0xE0, 0x0F, 3, 0x800},
                               {0xF8, 0xF0, 0x07, 4, 0x10000}};
    size_t length = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;
    for (const Form& form : kForms) {
        if ((lead & form.mask) == form.marker) {
            length = form.length;
            code = lead & form.payload;
            smallest = form.smallest;
        }
    }
    if (length == 0) {
        return 0;
    }
    if (length > s.size() - pos) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool overlong = code < smallest;
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1Control = code <= 0x9F;
    if (overlong || surrogate || c1Control || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

void SkipBlanks(std::string_view s, size_t& pos) {
    while (pos < s.size() && IsBlank(static_cast<unsigned char>(s[pos]))) {
        ++pos;
    }
}

std::string_view TrimBlanks(std::string_view s) {
    size_t begin = 0;
    SkipBlanks(s, begin);
    size_t end = s.size();
    while (end > begin && IsBlank(static_cast<unsigned char>(s[end - 1]))) {
        --end;
    }
    return s.substr(begin, end - begin);
}

// One atom: a run of atom characters and UTF-8 characters. False when empty or malformed UTF-8.
bool ReadAtom(std::string_view s, size_t& pos) {
    const size_t start = pos;
    while (pos < s.size()) {
        const auto c = static_cast<unsigned char>(s[pos]);
        if (IsAtomText(c)) {
            ++pos;
        } else if (c >= 0x80) {
            const size_t length = Utf8Length(s, pos);
            if (length == 0) {
                return false;
            }
            pos += length;
        } else {
            break;
        }
    }
    return pos > start;
}

// Atoms joined by single dots; a leading, trailing or doubled dot leaves an empty atom and fails.
bool ReadDotAtom(std::string_view s, size_t& pos) {
    if (!ReadAtom(s, pos)) {
        return false;
    }
    while (pos < s.size() && s[pos] == '.') {
        ++pos;
        if (!ReadAtom(s, pos)) {
            return false;
        }
    }
    return true;
}

// A quoted string starting at pos (which holds '"'); its content, escapes resolved, goes to content.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& content) {
    ++pos;
    while (pos < s.size()) {
        const auto c = static_cast<unsigned char>(s[pos]);
        if (c == '"') {
            ++pos;
            return true;
        }
        // A backslash escapes the character after it; the pair stands for that character.
        const size_t at = c == '\\' ? pos + 1 : pos;
        if (at >= s.size()) {
            return false;
        }
        const auto ch = static_cast<unsigned char>(s[at]);
        size_t length = 1;
        if (ch >= 0x80) {
            length = Utf8Length(s, at);
        } else if (!(IsQuotedText(ch) || IsBlank(ch) || (at != pos && ch >= 32 && ch <= 126))) {
            length = 0;
        }
        if (length == 0) {
            return false;
        }
        content.append(s.substr(at, length));
        pos = at + length;
    }
    return false;  // no closing quote
}

// A domain literal such as [192.0.2.1] starting at pos (which holds '['); must not be empty.
bool ReadDomainLiteral(std::string_view s, size_t& pos) {
    const size_t start = ++pos;
    while (pos < s.size() && IsLiteralText(static_cast<unsigned char>(s[pos]))) {
        ++pos;
    }
    if (pos == start || pos >= s.size() || s[pos] != ']') {
        return false;
    }
    ++pos;
    return true;
}

// local-part "@" domain, filling address, localPart and domain.
bool ReadAddrSpec(std::string_view s, size_t& pos, ParsedMailAddress& out) {
    const size_t start = pos;
    if (pos < s.size() && s[pos] == '"') {
        std::string content;
        if (!ReadQuoted(s, pos, content) || content.empty()) {
            return false;
        }
    } else if (!ReadDotAtom(s, pos)) {
        return false;
    }
    out.localPart = std::string(s.substr(start, pos - start));
    if (pos >= s.size() || s[pos] != '@') {
        return false;
    }
    const size_t domainStart = ++pos;
    const bool domainRead =
        (pos < s.size() && s[pos] == '[') ? ReadDomainLiteral(s, pos) : ReadDotAtom(s, pos);
    if (!domainRead) {
        return false;
    }
    out.domain = std::string(s.substr(domainStart, pos - domainStart));
    out.address = std::string(s.substr(start, pos - start));
    return true;
}

// The display name in front of '<': a quoted string, or unquoted text trimmed of blanks.
bool ReadDisplayName(std::string_view s, size_t& pos, std::string& name) {
    if (pos < s.size() && s[pos] == '"') {
        if (!ReadQuoted(s, pos, name)) {
            return false;
        }
        SkipBlanks(s, pos);
        return true;
    }
    const size_t start = pos;
    while (pos < s.size() && s[pos] != '<') {
        const auto c = static_cast<unsigned char>(s[pos]);
        const size_t length = c >= 0x80 ? Utf8Length(s, pos) : (IsNameText(c) ? 1 : 0);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    name = std::string(TrimBlanks(s.substr(start, pos - start)));
    return true;
}

}  // namespace

std::optional<ParsedMailAddress> MailAddress::Parse(std::string_view text) {
    const std::string_view s = TrimBlanks(text);
    if (s.empty()) {
        return std::nullopt;
    }
    ParsedMailAddress parsed;
    size_t pos = 0;
    if (s.back() != '>') {
        if (!ReadAddrSpec(s, pos, parsed) || pos != s.size()) {
            return std::nullopt;
        }
        return parsed;
    }
    // [display name] "<" address ">", blanks allowed inside the brackets.
    if (!ReadDisplayName(s, pos, parsed.displayName) || pos >= s.size() || s[pos] != '<') {
        return std::nullopt;
    }
    ++pos;
    SkipBlanks(s, pos);
    if (!ReadAddrSpec(s, pos, parsed)) {
        return std::nullopt;
    }
    SkipBlanks(s, pos);
    if (pos + 1 != s.size()) {  // only the closing '>' may remain
        return std::nullopt;
    }
    return parsed;
}

}  // namespace net
