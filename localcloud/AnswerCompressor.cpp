#include "localcloud/AnswerCompressor.h"

#include <brotli/encode.h>

namespace localcloud {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower;
}

}  // namespace

bool AnswerCompressor::AcceptsBrotli(std::string_view acceptEncoding) {
    while (!acceptEncoding.empty()) {
        const size_t comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const size_t semicolon = item.find(';');
        const std::string coding = Lowered(Trim(item.substr(0, semicolon)));
        if (coding != "br") {
            continue;
        }
        if (semicolon == std::string_view::npos) {
            return true;
        }
        const std::string parameter = Lowered(Trim(item.substr(semicolon + 1)));
        if (parameter.rfind("q=", 0) != 0) {
            return true;
        }
        const std::string weight(Trim(std::string_view(parameter).substr(2)));
        return weight.find_first_not_of("0.") != std::string::npos;  // "0", "0.0", "0.000" refuse it
    }
    return false;
}

bool AnswerCompressor::IsCompressible(std::string_view contentType) {
    const std::string type = Lowered(Trim(contentType.substr(0, contentType.find(';'))));
    return (type.rfind("text/", 0) == 0 && type != "text/event-stream") || type == "application/json" ||
           type == "application/javascript" || type == "application/xml" || type == "image/svg+xml";
}

std::optional<std::string> AnswerCompressor::Brotli(std::string_view body) {
    std::string out(BrotliEncoderMaxCompressedSize(body.size()), '\0');
    if (out.empty()) {
        return std::nullopt;
    }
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
