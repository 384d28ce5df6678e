/*
 * Decides from the bytes received so far whether a connection holds a whole request, needs more,
 * or must be refused. Inspect checks the request line first, then walks the header fields one by
 * one, and last compares the bytes after the head with the declared body length; the first broken
 * rule ends the walk with its status. No state is kept between calls, so each call starts again at
 * byte 0 of the buffer, and the needed size tells the caller when another call is worthwhile.
 */
#include "localcloud/RequestFraming.h"

#include "localcloud/HttpText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace localcloud {
namespace {

using Result = RequestFraming::Result;
using Outcome = RequestFraming::Outcome;

constexpr std::string_view kCrlf = "\r\n";
// The methods the server knows; others are answered 501.
constexpr std::array<std::string_view, 7> kMethods = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};

// The outcome stays at its default, Incomplete, and headComplete stays false, so this fits only an
// unfinished head; Inspect builds the result for an unfinished body itself.
Result Wait(size_t needed) {
    Result result;
    result.needed = needed;
    return result;
}

Result Refuse(int status, std::string reason) {
    Result result;
    result.outcome = Outcome::Refused;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

bool IsTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!IsTokenChar(c)) {
            return false;
        }
    }
    return true;
}

// A line's own bytes may not hold control characters other than a tab (a lone CR or LF included).
bool HasControlChar(std::string_view line) {
    for (const char c : line) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) {
            return true;
        }
    }
    return false;
}

std::optional<Result> CheckRequestLine(std::string_view line) {
    // Splitting at the first and the last space leaves extra spaces inside the target, where the
    // check below refuses them: "GET /a b HTTP/1.1" gives the target "/a b".
    const size_t firstSpace = line.find(' ');
    const size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
        return Refuse(400, "malformed request line");
    }
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!IsToken(method) || target.empty() || target.find(' ') != std::string_view::npos || HasControlChar(target) ||
        (target.front() != '/' && target != "*")) {
        return Refuse(400, "malformed request line");
    }
    // "HTTP/2.0" is answered 505, while text that does not start with "HTTP/" is answered 400.
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        return Refuse(version.rfind("HTTP/", 0) == 0 ? 505 : 400, "unsupported HTTP version");
    }
    // The comparison is case-sensitive, so "get" passes as a token but ends in 501.
    for (const std::string_view known : kMethods) {
        if (method == known) {
            return std::nullopt;
        }
    }
    return Refuse(501, "method not implemented");
}

// Decimal digits only, without overflow.
std::optional<size_t> ParseLength(std::string_view text) {
    // Eighteen digits stay below 10^18, which fits a 64-bit size_t, so the loop needs no overflow
    // check. Leading zeros count towards the eighteen.
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return value;
}

}  // namespace

size_t RequestFraming::LeadingEmptyLines(std::string_view bytes) {
    size_t skipped = 0;
    // Each match consumes two bytes that exist, so skipped never passes the end and substr cannot
    // throw; at the end it yields an empty view, which stops the loop.
    while (bytes.substr(skipped, kCrlf.size()) == kCrlf) {
        skipped += kCrlf.size();
    }
    return skipped;
}

// Expects leading empty lines to be skipped already: a buffer that starts with CRLF has an empty
// request line and is refused with 400.
RequestFraming::Result RequestFraming::Inspect(std::string_view bytes, const HttpLimits& limits) {
    const size_t lineEnd = bytes.find(kCrlf);
    if (lineEnd == std::string_view::npos) {
        // With a limit of 100, needed becomes 101, the first size at which a line still without
        // its CRLF is refused.
        if (bytes.size() > limits.maxRequestLineBytes) {
            return Refuse(414, "request line too long");
        }
        // A line feed without its carriage return never becomes a valid line.
        return bytes.find('\n') != std::string_view::npos ? Refuse(400, "malformed request line")
                                                          : Wait(limits.maxRequestLineBytes + 1);
    }
    if (lineEnd > limits.maxRequestLineBytes) {
        return Refuse(414, "request line too long");
    }
    const std::string_view requestLine = bytes.substr(0, lineEnd);
    if (HasControlChar(requestLine)) {
        return Refuse(400, "malformed request line");
    }
    if (std::optional<Result> refused = CheckRequestLine(requestLine)) {
        return *refused;
    }

    std::optional<size_t> contentLength;
    bool expectsContinue = false;
    size_t fieldCount = 0;
    size_t pos = lineEnd + kCrlf.size();
    // maxHeaderBytes is measured from here, so the request line does not count towards it, but the
    // CRLF between fields does.
    const size_t headStart = pos;
    while (true) {
        const size_t end = bytes.find(kCrlf, pos);
        if (end == std::string_view::npos) {
            const std::string_view partial = bytes.substr(pos);
            if (partial.size() > limits.maxHeaderLineBytes || bytes.size() - headStart > limits.maxHeaderBytes) {
                return Refuse(431, "request header fields too large");
            }
            if (partial.find('\n') != std::string_view::npos) {
                return Refuse(400, "malformed header field");
            }
            return Wait(std::min(pos + limits.maxHeaderLineBytes, headStart + limits.maxHeaderBytes) + 1);
        }
        if (end - pos > limits.maxHeaderLineBytes || end - headStart > limits.maxHeaderBytes) {
            return Refuse(431, "request header fields too large");
        }
        // An empty line ends the head. It is not counted as a field, and pos then stands at the
        // first body byte.
        if (end == pos) {
            pos = end + kCrlf.size();
            break;
        }
        if (++fieldCount > limits.maxHeaderCount) {
            return Refuse(431, "too many request header fields");
        }
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + kCrlf.size();
        const size_t colon = line.find(':');
        // The token check also refuses an empty name, a space before the colon ("Host : x") and a
        // continuation line that starts with a space.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)) || HasControlChar(line)) {
            return Refuse(400, "malformed header field");
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = HttpText::Trim(line.substr(colon + 1));
        if (HttpText::EqualsNoCase(name, "Content-Length")) {
            const std::optional<size_t> length = ParseLength(value);
            // A repeated Content-Length is accepted only if the numbers agree; two different
            // lengths would leave the request's end ambiguous. A list such as "5, 5" fails in
            // ParseLength.
            if (!length || (contentLength && *contentLength != *length)) {
                return Refuse(400, "invalid Content-Length");
            }
            contentLength = length;
        } else if (HttpText::EqualsNoCase(name, "Transfer-Encoding")) {
            // The clients always send a length; a body of unknown length is not taken.
            return Refuse(411, "a request body needs a Content-Length");
        } else if (HttpText::EqualsNoCase(name, "Expect")) {
            expectsContinue = HttpText::EqualsNoCase(value, "100-continue");
        }
    }
    // Without a Content-Length the request has no body, whatever its method.
    const size_t length = contentLength.value_or(0);
    if (length > limits.maxBodyBytes) {
        return Refuse(413, "request body too large");
    }
    Result result;
    // pos never exceeds the buffer size, so the subtraction cannot wrap. With a 60-byte head and a
    // length of 10, 65 bytes give needed 70, and 75 bytes give a complete request of 70; the other
    // 5 are left out of its length.
    if (bytes.size() - pos >= length) {
        result.outcome = Outcome::Complete;
        result.length = pos + length;
        return result;
    }
    result.headComplete = true;
    result.needed = pos + length;
    result.waitsForContinue = expectsContinue;
    return result;
}

}  // namespace localcloud
