/*
 * Encodes an image to PNG in memory first and only then hands the finished bytes to AtomicFile, so
 * an image that can't be encoded never reaches the target path.
 */
#include "engine/io/AtomicFile.h"
#include "engine/render/PngWriter.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <fstream>

// The one definition of stb_image_write in the engine, kept private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// Callback for stb_image_write; context is the vector that Encode passes in, and appending keeps
// the bytes right however many pieces they arrive in.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> PngWriter::Encode(const RasterImage& image) {
    std::vector<uint8_t> out;
    // The width limit keeps the row stride of width * 4, passed below as an int, from overflowing.
    if (image.width <= 0 || image.height <= 0 || image.width > INT_MAX / 4) return out;
    if (image.rgba.size() !=
        static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return out;
    if (!stbi_write_png_to_func(Append, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        out.clear();
    return out;
}

PngWriteResult PngWriter::Write(const std::filesystem::path& path, const RasterImage& image) {
    const std::vector<uint8_t> bytes = Encode(image);
    // Empty can only mean failure, as a PNG has at least its signature.
    if (bytes.empty())
        return {"cannot encode a " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " image with " + std::to_string(image.rgba.size()) +
                " bytes as PNG"};
    return {AtomicFile::Write(path, bytes)};
}

}  // namespace engine
