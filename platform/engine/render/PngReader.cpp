#include "engine/render/PngReader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Every allocation of the decoder goes through these, so a file that claims (or inflates to)
// more data than a cover can hold fails with "out of memory" instead of taking it.
constexpr size_t kMaxAllocation = size_t{64} << 20;

void* CappedMalloc(size_t size) { return size <= kMaxAllocation ? std::malloc(size) : nullptr; }
void* CappedRealloc(void* p, size_t size) {
    return size <= kMaxAllocation ? std::realloc(p, size) : nullptr;
}

}  // namespace

// The one definition of stb_image in the engine, kept private to this file and limited to PNG:
// its JPEG decoder misbehaves on corrupt files (writes past its Huffman tables, shifts out of
// range), and these bytes come from the network. Decoding works on memory only.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 4096
#define STBI_MALLOC(size) CappedMalloc(size)
#define STBI_REALLOC(p, size) CappedRealloc(p, size)
#define STBI_FREE(p) std::free(p)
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

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Walks the chunks as the decoder does (length, type, data, check value) and says what is wrong
// with them before it starts: a chunk longer than the bytes left (the decoder would first make
// room for it), or an empty image data chunk before any data (the decoder would copy nothing
// into a buffer it has not allocated yet, which is undefined). Empty when nothing is.
std::string ChunkProblem(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return {};  // the decoder refuses it
    bool dataSeen = false;
    size_t pos = 8;  // after the signature
    while (pos + 8 <= bytes.size()) {
        const uint32_t length = BigEndian32(bytes.data() + pos);
        if (length > bytes.size() - pos - 8) return "PNG chunk longer than the file";
        const uint8_t* type = bytes.data() + pos + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0 && !dataSeen) return "PNG starts its image data with an empty chunk";
            dataSeen = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        pos += size_t{12} + length;
    }
    return {};
}

}  // namespace

PngReadResult PngReader::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return Failure("no image bytes");
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Failure("image too large");
    if (std::string problem = ChunkProblem(bytes); !problem.empty())
        return Failure(std::move(problem));
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());

    // The header alone first, so an image that claims a huge size is refused before decoding.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return Failure(std::string("not a PNG image: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<int64_t>(w) * static_cast<int64_t>(h) > kMaxPixels)
        return Failure("image of " + std::to_string(w) + " x " + std::to_string(h) + " is refused");

    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(data, length, &w, &h, &channels, 4));
    if (!pixels) return Failure(std::string("image does not decode: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return Failure("image size changed while decoding");

    auto texture = std::make_shared<Texture2D>();
    texture->width = w;
    texture->height = h;
    const size_t row = static_cast<size_t>(w) * 4;
    texture->rgba.resize(row * static_cast<size_t>(h));
    // The file's first row is the top one; textures keep the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(texture->rgba.data() + static_cast<size_t>(h - 1 - y) * row,
                    pixels.get() + static_cast<size_t>(y) * row, row);
    return {std::move(texture), {}};
}

PngReadResult PngReader::Decode(std::string_view bytes) {
    return Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace engine
