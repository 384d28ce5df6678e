#include "engine/render/PngReader.h"

#include <climits>
#include <cstring>
#include <memory>

// The one definition of stb_image in the engine, kept private to this file and limited to the
// formats covers come in. Decoding works on memory only.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

static_assert(STBI_MAX_DIMENSIONS == PngReader::kMaxSide);

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

PngReadResult Failure(std::string why) { return {nullptr, std::move(why)}; }

}  // namespace

PngReadResult PngReader::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return Failure("no image bytes");
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Failure("image too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());

    // The header alone first, so an image that claims a huge size is refused before decoding.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return Failure(std::string("not a PNG or JPEG image: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<int64_t>(w) * static_cast<int64_t>(h) > kMaxPixels)
        return Failure("image of " + std::to_string(w) + " x " + std::to_string(h) + " is refused");

    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(data, length, &w, &h, &channels, 4));
    if (!pixels) return Failure(std::string("image does not decode: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return Failure("image size changed while decoding");

    auto texture = std::make_shared<Texture2D>();
    texture->width = w;
    texture->height = h;
    const size_t row = static_cast<size_t>(w) * 4;
    texture->rgba.resize(row * static_cast<size_t>(h));
    // The file's first row is the top one; textures keep the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(texture->rgba.data() + static_cast<size_t>(h - 1 - y) * row, pixels.get() + static_cast<size_t>(y) * row,
                    row);
    return {std::move(texture), {}};
}

PngReadResult PngReader::Decode(std::string_view bytes) {
    return Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace engine
