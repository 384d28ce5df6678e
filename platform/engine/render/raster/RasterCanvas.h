#pragma once
// The drawing surface of the software renderer: an RGBA8 image with a depth buffer beside it,
// and the primitives the scene is drawn with (clip-space triangles, blended pixels). It only
// writes into the RasterImage it is given, so the same code serves PNG output and a window
// that uploads the image as a texture.
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/raster/RasterImage.h"

namespace engine {

class RasterCanvas {
  public:
    // Binds the canvas to `target` (already sized) and clears it to `background`, depth to empty.
    void Begin(RasterImage& target, Rgba8 background);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    // Fills a triangle given in clip space (w = view distance). It is clipped against the near
    // and far planes and a guard band around the view, so geometry through or behind the camera
    // is cut rather than projected through infinity. Both windings are drawn. A pixel is written
    // when the triangle is at least as near as what is there; colours with alpha < 255 blend.
    void FillTriangle(const Vector4 (&clip)[3], Rgba8 color, bool writeDepth);

    // 1 / view distance of the nearest surface drawn at the pixel, 0 where there is none.
    [[nodiscard]] float DepthAt(int x, int y) const {
        return depth_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                      static_cast<size_t>(x)];
    }

    // Blends `color` over a pixel with `coverage` (0..1) scaling its alpha, unless a surface
    // nearer than distance 1 / maxInvDist was drawn there (maxInvDist <= 0: no depth test).
    // Pixels outside the image are ignored.
    void BlendPixel(int x, int y, Rgba8 color, float coverage, float maxInvDist);

    // An antialiased disc centred on (cx, cy), pixels with y down; depth test as BlendPixel.
    void FillDisc(float cx, float cy, float radius, Rgba8 color, float maxInvDist);

    // One edge function of a triangle in 1/16-pixel fixed point, stepped across the pixel grid
    // (the fill's working state).
    struct Edge {
        int64_t stepX, stepY, row, bias;
        double invStepX;  // 1 / |stepX|, 0 when stepX is 0
    };

  private:
    struct ScreenVertex {
        float x, y;     // pixels, y down
        float invDist;  // 1 / view distance
    };
    void FillScreenTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, Rgba8 color,
                            bool writeDepth);
    [[nodiscard]] ScreenVertex ToScreen(const Vector4& clip) const;

    RasterImage* target_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<float> depth_;
};

}  // namespace engine
