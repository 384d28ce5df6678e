#pragma once
// Decodes PNG file bytes (any bit depth and colour type) into an RGBA8 texture with rows
// bottom-up. The bytes come from outside (downloads), so anything that is not a sound PNG of a
// sane size gives an error, never a crash or a huge allocation. Other formats (JPEG among them)
// are refused.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/Texture2D.h"

namespace engine {

struct PngReadResult {
    Texture2DPtr texture;  // null on failure
    std::string error;     // why not, on failure

    [[nodiscard]] bool Ok() const { return texture != nullptr; }
};

class PngReader {
  public:
    // Largest width or height accepted, and largest pixel count (16 MiB of RGBA): far more
    // than a cover needs.
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxPixels = int64_t{4} << 20;

    [[nodiscard]] static PngReadResult Decode(std::span<const uint8_t> bytes);
    [[nodiscard]] static PngReadResult Decode(std::string_view bytes);
};

}  // namespace engine
