/*
 * Converts rects from UI screen units to canvas pixels and blends flat shapes into the canvas.
 * Callers first pass a layout rect through ToPixels; the drawing calls take canvas pixels and
 * apply no further scaling. Rects, sprites and lines go through Span, which turns float edges into
 * an index range inside the canvas, so their pixel loops need no bounds checks.
 */
#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

UiPainter::UiPainter(RasterCanvas& canvas, float screenWidth, float screenHeight)
    : canvas_(&canvas) {
    // A zero, negative or non-finite screen size leaves the scale at its default of 1. A 1920
    // pixel wide canvas for a 1280 wide screen gives 1.5.
    if (screenWidth > 0 && std::isfinite(screenWidth))
        scaleX_ = static_cast<float>(canvas.width()) / screenWidth;
    if (screenHeight > 0 && std::isfinite(screenHeight))
        scaleY_ = static_cast<float>(canvas.height()) / screenHeight;
}

// The y axis flips, so the rect's upper edge becomes the smaller y0. On a 720 pixel high canvas at
// scale 1, y 100 with height 50 becomes y0 570 and y1 620.
PixelRect UiPainter::ToPixels(const ScreenRect& r) const {
    const float h = static_cast<float>(canvas_->height());
    return {r.x * scaleX_, h - (r.y + r.height) * scaleY_, (r.x + r.width) * scaleX_,
            h - r.y * scaleY_};
}

bool UiPainter::Span(const PixelRect& r, int& ix0, int& iy0, int& ix1, int& iy1) const {
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) ||
        !std::isfinite(r.y1))
        return false;
    // Pixel centres (i + 0.5) inside [lo, hi); clamped before the cast so huge rects stay safe.
    auto first = [](float lo, int size) {
        // Both ends use the same rounding, so edges 2.5 and 5.5 give pixels 2, 3 and 4, and two
        // rects sharing an edge neither overlap nor leave a gap.
        return static_cast<int>(std::clamp(std::ceil(lo - 0.5f), 0.0f, static_cast<float>(size)));
    };
    ix0 = first(r.x0, canvas_->width());
    ix1 = first(r.x1, canvas_->width());
    iy0 = first(r.y0, canvas_->height());
    iy1 = first(r.y1, canvas_->height());
    return ix0 < ix1 && iy0 < iy1;
}

void UiPainter::FillRect(const PixelRect& r, Rgba8 color) {
    int x0, y0, x1, y1;
    if (color.a == 0 || !Span(r, x0, y0, x1, y1)) return;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) canvas_->BlendPixel(x, y, color, 1, 0);
}

void UiPainter::StrokeRect(const PixelRect& r, float thickness, Rgba8 color) {
    // Limiting the thickness to half of each side keeps opposite strips from overlapping: a 10 x 4
    // rect with thickness 3 is stroked with 2.
    const float t = std::min({thickness, r.width() * 0.5f, r.height() * 0.5f});
    if (!(t > 0)) return;
    FillRect({r.x0, r.y0, r.x1, r.y0 + t}, color);
    FillRect({r.x0, r.y1 - t, r.x1, r.y1}, color);
    // The side strips stop short of the top and bottom ones, so a translucent colour is blended
    // only once in the corners.
    FillRect({r.x0, r.y0 + t, r.x0 + t, r.y1 - t}, color);
    FillRect({r.x1 - t, r.y0 + t, r.x1, r.y1 - t}, color);
}

bool UiPainter::FillSprite(const PixelRect& r, const PixelRect& clip, const Sprite& sprite,
                           Rgba8 tint) {
    const Texture2D* tex = sprite.texture.get();
    if (!tex || tex->width <= 0 || tex->height <= 0 ||
        tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
        return false;
    // The sprite's region, cut to the texture.
    const Rect& s = sprite.rect;
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.width) ||
        !std::isfinite(s.height))
        return false;
    // What remains after the cut is stretched over all of r: in a 64 wide texture, x 48 with width
    // 32 leaves 16 texels for the full width.
    const float sx0 = std::max(0.0f, s.x), sy0 = std::max(0.0f, s.y);
    const float sx1 = std::min(static_cast<float>(tex->width), s.x + s.width);
    const float sy1 = std::min(static_cast<float>(tex->height), s.y + s.height);
    // At least one texel per axis also keeps the lower bounds of the clamps below from exceeding
    // maxU and maxV.
    if (!(sx1 - sx0 >= 1) || !(sy1 - sy0 >= 1) || !(r.width() > 0) || !(r.height() > 0))
        return false;
    int x0, y0, x1, y1;
    // The clip limits only which pixels are visited; texture positions still come from r, so a
    // partial fill reveals the picture instead of squeezing it.
    const PixelRect area{std::max(r.x0, clip.x0), std::max(r.y0, clip.y0),
                         std::min(r.x1, clip.x1), std::min(r.y1, clip.y1)};
    // An empty visible area still counts as success, otherwise the caller would fall back to a
    // flat fill.
    if (!Span(area, x0, y0, x1, y1)) return true;
    const int maxU = static_cast<int>(sx1) - 1, maxV = static_cast<int>(sy1) - 1;
    for (int y = y0; y < y1; ++y) {
        // Texture rows go bottom up; canvas rows top down.
        const float fv = 1 - (static_cast<float>(y) + 0.5f - r.y0) / r.height();
        const int v = std::clamp(static_cast<int>(sy0 + fv * (sy1 - sy0)), static_cast<int>(sy0), maxV);
        for (int x = x0; x < x1; ++x) {
            const float fu = (static_cast<float>(x) + 0.5f - r.x0) / r.width();
            const int u =
                std::clamp(static_cast<int>(sx0 + fu * (sx1 - sx0)), static_cast<int>(sx0), maxU);
            const uint8_t* p = tex->rgba.data() +
                               (static_cast<size_t>(v) * static_cast<size_t>(tex->width) +
                                static_cast<size_t>(u)) * 4;
            const Rgba8 c{static_cast<uint8_t>(p[0] * tint.r / 255),
                          static_cast<uint8_t>(p[1] * tint.g / 255),
                          static_cast<uint8_t>(p[2] * tint.b / 255),
                          static_cast<uint8_t>(p[3] * tint.a / 255)};
            canvas_->BlendPixel(x, y, c, 1, 0);
        }
    }
    return true;
}

void UiPainter::FillDisc(float cx, float cy, float radius, Rgba8 color) {
    canvas_->FillDisc(cx, cy, radius, color, 0);
}

void UiPainter::Line(float x0, float y0, float x1, float y1, float width, Rgba8 color) {
    const float half = width * 0.5f;
    if (!(half > 0)) return;
    int ix0, iy0, ix1, iy1;
    // The box grows by half the width plus one pixel to hold the round ends and the soft edge.
    const PixelRect box{std::min(x0, x1) - half - 1, std::min(y0, y1) - half - 1,
                        std::max(x0, x1) + half + 1, std::max(y0, y1) + half + 1};
    if (!Span(box, ix0, iy0, ix1, iy1)) return;
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSq = dx * dx + dy * dy;
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
            // Clamping to the segment makes distances past an end count from the end point, which
            // rounds it. A zero-length line becomes a dot.
            const float t = lengthSq > 0 ? std::clamp((px * dx + py * dy) / lengthSq, 0.0f, 1.0f) : 0;
            const float ex = px - dx * t, ey = py - dy * t;
            // With width 4, a pixel centre 1.5 from the line is fully covered, one at 2 gets half
            // and one at 2.5 nothing.
            const float coverage = half + 0.5f - std::sqrt(ex * ex + ey * ey);
            if (coverage > 0) canvas_->BlendPixel(x, y, color, std::min(1.0f, coverage), 0);
        }
}

}  // namespace engine
