#pragma once
// Flat 2D drawing for the screen-space UI on a RasterCanvas: filled rects, sprite regions,
// discs and thick lines, blended over what is there without a depth test. Takes rects in
// UiLayout screen pixels (origin bottom left, y up) and scales them to the canvas (y down).
#include "engine/render/Sprite.h"
#include "engine/render/raster/RasterCanvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A rect in canvas pixels, y down: [x0, x1) x [y0, y1).
struct PixelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    [[nodiscard]] float width() const { return x1 - x0; }
    [[nodiscard]] float height() const { return y1 - y0; }
    [[nodiscard]] float cx() const { return (x0 + x1) * 0.5f; }
    [[nodiscard]] float cy() const { return (y0 + y1) * 0.5f; }
};

class UiPainter {
  public:
    UiPainter(RasterCanvas& canvas, float screenWidth, float screenHeight);

    [[nodiscard]] PixelRect ToPixels(const ScreenRect& r) const;
    [[nodiscard]] float scaleY() const { return scaleY_; }
    [[nodiscard]] RasterCanvas& canvas() const { return *canvas_; }

    // Every pixel whose centre lies in the rect.
    void FillRect(const PixelRect& r, Rgba8 color);
    // A frame `thickness` pixels wide just inside the rect.
    void StrokeRect(const PixelRect& r, float thickness, Rgba8 color);
    // The sprite's texture region stretched over `r`, tinted by `tint`, only where pixel
    // centres fall in `clip` (a fill cut short). False when the sprite has no usable region.
    bool FillSprite(const PixelRect& r, const PixelRect& clip, const Sprite& sprite, Rgba8 tint);
    void FillDisc(float cx, float cy, float radius, Rgba8 color);
    // A line with round ends, antialiased.
    void Line(float x0, float y0, float x1, float y1, float width, Rgba8 color);

  private:
    // Pixel index range of a rect clipped to the canvas; false when empty or not finite.
    [[nodiscard]] bool Span(const PixelRect& r, int& ix0, int& iy0, int& ix1, int& iy1) const;

    RasterCanvas* canvas_;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace engine
