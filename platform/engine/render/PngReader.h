#pragma once
// Decodes image file bytes (PNG, and JPEG since covers may come as either) into an RGBA8
// texture with rows bottom-up. The bytes come from outside (downloads), so anything that is
// not a sound image of a sane size gives an error, never a crash or a huge allocation.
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
    // Largest width or height accepted, and largest pixel count (64 MiB of RGBA).
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = int64_t{16} << 20;

    [[nodiscard]] static PngReadResult Decode(std::span<const uint8_t> bytes);
    [[nodiscard]] static PngReadResult Decode(std::string_view bytes);
};

}  // namespace engine
