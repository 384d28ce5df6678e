#pragma once
// Brotli for text answers, at a quality that costs well under a millisecond for the answers this
// server gives (the highest quality costs about twenty times more for a few percent less).
#include <optional>
#include <string>
#include <string_view>

namespace localcloud {

class AnswerCompressor {
public:
    static constexpr int kQuality = 5;

    // Whether an Accept-Encoding value offers "br" (any case, not with q=0).
    [[nodiscard]] static bool AcceptsBrotli(std::string_view acceptEncoding);
    // Text and JSON are worth compressing; images are compressed already.
    [[nodiscard]] static bool IsCompressible(std::string_view contentType);
    // The body in brotli; nothing when that fails or does not make it smaller.
    [[nodiscard]] static std::optional<std::string> Brotli(std::string_view body);
};

}  // namespace localcloud
