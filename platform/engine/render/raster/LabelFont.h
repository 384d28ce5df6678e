#pragma once
// A TrueType font for world labels, drawn with stb_truetype: glyphs are rasterised once per
// size and kept, then blended onto a RasterCanvas. Fonts come from the system's font folders
// (trusted files; stb_truetype does not defend against crafted ones).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/raster/RasterCanvas.h"

namespace engine {

struct TextExtent {
    float width = 0;
    float height = 0;
};

class LabelFont {
  public:
    LabelFont();
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    // Reads and parses a .ttf file; on failure returns false with a reason in `error`.
    [[nodiscard]] bool Load(const std::filesystem::path& path, std::string* error = nullptr);
    [[nodiscard]] bool Loaded() const;

    // DejaVu Sans in the usual font folders, or an empty path when none is installed.
    [[nodiscard]] static std::filesystem::path FindDefault();

    // Size in pixels of UTF-8 text at `pixelHeight` (one line per '\n'); invalid bytes count
    // as U+FFFD.
    [[nodiscard]] TextExtent Measure(std::string_view utf8, float pixelHeight);

    // Draws the text centred on (cx, cy), pixels with y down, each line centred on its own.
    // Depth test as RasterCanvas::BlendPixel with `maxInvDist`.
    void DrawCentered(RasterCanvas& canvas, std::string_view utf8, float cx, float cy,
                      float pixelHeight, Rgba8 color, float maxInvDist);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
