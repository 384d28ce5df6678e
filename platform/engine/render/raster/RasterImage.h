#pragma once
// An RGBA8 picture in memory, 4 bytes a pixel, top row first: the layout a window uploads as a
// streaming texture (SDL_PIXELFORMAT_RGBA32) and a PNG encoder takes as it is.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba8&) const = default;
};

struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] size_t Offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    // The pixel at column x, row y (row 0 is the top); no range check.
    [[nodiscard]] Rgba8 At(int x, int y) const {
        const uint8_t* p = rgba.data() + Offset(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Sizes the buffer, keeping its allocation when it is large enough; contents are unspecified.
    void Resize(int w, int h) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    }
};

}  // namespace engine
