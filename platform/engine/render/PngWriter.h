#pragma once
// Encodes a RasterImage as an RGBA PNG (stb_image_write) and writes it atomically: the bytes
// go to a temporary file beside the target that is then renamed over it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/raster/RasterImage.h"

namespace engine {

struct PngWriteResult {
    std::string error;  // empty on success
    [[nodiscard]] bool Ok() const { return error.empty(); }
};

class PngWriter {
  public:
    // The PNG file bytes, or empty when the image is empty or its buffer does not match its size.
    [[nodiscard]] static std::vector<uint8_t> Encode(const RasterImage& image);
    [[nodiscard]] static PngWriteResult Write(const std::filesystem::path& path,
                                              const RasterImage& image);
};

}  // namespace engine
