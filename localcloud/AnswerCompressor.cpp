/*
 * Judges from two header values whether brotli suits an answer, and makes the compressed body. The
 * header checks compare lowercased, trimmed text and drop parameters such as a charset before
 * matching a type. The functions keep no state between calls, and none calls another.
 */
#include "localcloud/AnswerCompressor.h"

#include <brotli/encode.h>

#include "localcloud/HttpText.h"

namespace localcloud {
bool AnswerCompressor::AcceptsBrotli(std::string_view acceptEncoding) {
    while (!acceptEncoding.empty()) {
        // Cuts off one comma-separated item per pass. The first "br" item settles the answer; "*"
        // is not taken as an offer.
        const size_t comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const size_t semicolon = item.find(';');
        const std::string coding = HttpText::Lowered(HttpText::Trim(item.substr(0, semicolon)));
        if (coding != "br") {
            continue;
        }
        if (semicolon == std::string_view::npos) {
            return true;
        }
        const std::string parameter = HttpText::Lowered(HttpText::Trim(item.substr(semicolon + 1)));
        if (parameter.rfind("q=", 0) != 0) {
            return true;
        }
        const std::string weight(HttpText::Trim(std::string_view(parameter).substr(2)));
        // Any character other than 0 or the point makes the weight count: "0.5" is accepted for
        // its 5, "0.000" is refused.
        return weight.find_first_not_of("0.") != std::string::npos;  // "0", "0.0", "0.000" refuse it
    }
    return false;
}

bool AnswerCompressor::IsCompressible(std::string_view contentType) {
    const std::string type = HttpText::Lowered(HttpText::Trim(contentType.substr(0, contentType.find(';'))));
    return (type.rfind("text/", 0) == 0 && type != "text/event-stream") || type == "application/json" ||
           type == "application/javascript" || type == "application/xml" || type == "image/svg+xml";
}

std::optional<std::string> AnswerCompressor::Brotli(std::string_view body) {
    // The encoder's upper bound for this input size; it is 0 when that bound would overflow.
    std::string out(BrotliEncoderMaxCompressedSize(body.size()), '\0');
    if (out.empty()) {
        return std::nullopt;
    }
    // Holds the buffer's capacity going in and the compressed length coming out. An empty body
    // always ends in nullopt, as no size is below 0.
    size_t size = out.size();
    if (!BrotliEncoderCompress(kQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(),
                               reinterpret_cast<const uint8_t*>(body.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())) ||
        size >= body.size()) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace localcloud
