#include "engine/render/raster/RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// Vertices snap to 1/16 pixel and edge functions are evaluated in exact integers, so triangles
// sharing an edge cover each pixel along it exactly once (a blended quad has no seam).
constexpr int kSubBits = 4;
constexpr int64_t kSub = int64_t{1} << kSubBits;
// Triangles are clipped to a band 1.5 times the view in x and y: wide enough that almost
// nothing on screen needs clipping, narrow enough that fixed-point coordinates stay small.
constexpr float kGuard = 1.5f;
constexpr int kPlanes = 6;
constexpr int kMaxClipVertices = 3 + kPlanes;

float PlaneDistance(const Vector4& v, int plane) {
    switch (plane) {
        case 0:
            return v.z + v.w;  // near: view z >= near
        case 1:
            return v.w - v.z;  // far
        case 2:
            return kGuard * v.w + v.x;
        case 3:
            return kGuard * v.w - v.x;
        case 4:
            return kGuard * v.w + v.y;
        default:
            return kGuard * v.w - v.y;
    }
}

bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
}

// Sutherland-Hodgman against every plane; returns the vertex count left in `poly`.
int ClipPolygon(Vector4* poly, int count) {
    Vector4 scratch[kMaxClipVertices];
    for (int plane = 0; plane < kPlanes && count > 0; ++plane) {
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const Vector4& a = poly[i];
            const Vector4& b = poly[(i + 1) % count];
            float da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
            if (da >= 0) scratch[out++] = a;
            if ((da >= 0) != (db >= 0) && out < kMaxClipVertices)
                scratch[out++] = Lerp(a, b, da / (da - db));
        }
        std::copy(scratch, scratch + out, poly);
        count = out;
    }
    return count;
}

uint8_t Mix(uint8_t dst, uint8_t src, unsigned alpha) {
    return static_cast<uint8_t>((src * alpha + dst * (255 - alpha) + 127) / 255);
}

void Put(uint8_t* p, Rgba8 c) {
    if (c.a == 255) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
        return;
    }
    p[0] = Mix(p[0], c.r, c.a);
    p[1] = Mix(p[1], c.g, c.a);
    p[2] = Mix(p[2], c.b, c.a);
    p[3] = static_cast<uint8_t>(c.a + (p[3] * (255u - c.a) + 127) / 255);
}

// A 32-bit view of one RGBA8 pixel, allowed to alias the image's bytes.
typedef uint32_t __attribute__((__may_alias__)) PixelWord;

// Narrows [first, last] (columns from the box's left edge) to where `e` passes on its current
// row: e.row + e.bias + e.stepX * i >= 0. The bound comes from a floating-point estimate made
// exact with the integer edge function, so coverage is what a per-pixel test gives. False when
// the span is empty.
inline bool ClipSpan(const RasterCanvas::Edge& e, int lastColumn, int& first, int& last) {
    const int64_t c = e.row + e.bias;
    auto passes = [&](int64_t i) { return c + e.stepX * i >= 0; };
    if (e.stepX == 0) {
        if (c < 0) last = first - 1;
        return c >= 0;
    }
    if (e.stepX > 0) {
        if (c >= 0) return first <= last;  // passes from column 0 on
        // Truncation of a positive estimate, then exact.
        int64_t i = static_cast<int64_t>(static_cast<double>(-c) * e.invStepX);
        while (!passes(i)) ++i;
        while (i > 0 && passes(i - 1)) --i;
        if (i > lastColumn) {
            last = first - 1;
            return false;
        }
        first = std::max(first, static_cast<int>(i));
    } else {
        if (c < 0) {  // fails from column 0 on
            last = first - 1;
            return false;
        }
        int64_t i = std::min<int64_t>(static_cast<int64_t>(static_cast<double>(c) * e.invStepX),
                                      lastColumn + 1);
        while (i >= 0 && !passes(i)) --i;
        while (i < lastColumn && passes(i + 1)) ++i;
        last = std::min(last, static_cast<int>(i));
    }
    return first <= last;
}

}  // namespace

void RasterCanvas::Begin(RasterImage& target, Rgba8 background) {
    target_ = &target;
    width_ = target.width;
    height_ = target.height;
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    depth_.assign(pixels, 0.0f);
    PixelWord word;
    std::memcpy(&word, &background, sizeof word);
    std::fill_n(reinterpret_cast<PixelWord*>(target.rgba.data()), pixels, word);
}

RasterCanvas::ScreenVertex RasterCanvas::ToScreen(const Vector4& c) const {
    const float inv = 1.0f / c.w;
    return {(c.x * inv + 1) * 0.5f * static_cast<float>(width_),
            (1 - c.y * inv) * 0.5f * static_cast<float>(height_), inv};
}

void RasterCanvas::FillTriangle(const Vector4 (&clip)[3], Rgba8 color, bool writeDepth) {
    if (!target_ || width_ <= 0 || height_ <= 0 || color.a == 0) return;
    if (!Finite(clip[0]) || !Finite(clip[1]) || !Finite(clip[2])) return;
    bool inside = true;
    for (int plane = 0; plane < kPlanes && inside; ++plane)
        for (const Vector4& v : clip) inside = inside && PlaneDistance(v, plane) >= 0;
    if (inside) {
        FillScreenTriangle(ToScreen(clip[0]), ToScreen(clip[1]), ToScreen(clip[2]), color,
                           writeDepth);
        return;
    }
    Vector4 poly[kMaxClipVertices] = {clip[0], clip[1], clip[2]};
    const int count = ClipPolygon(poly, 3);
    if (count < 3) return;
    ScreenVertex s[kMaxClipVertices];
    for (int i = 0; i < count; ++i) {
        if (poly[i].w <= 0) return;  // only reachable through rounding at a degenerate near plane
        s[i] = ToScreen(poly[i]);
    }
    for (int i = 1; i + 1 < count; ++i) FillScreenTriangle(s[0], s[i], s[i + 1], color, writeDepth);
}

void RasterCanvas::FillScreenTriangle(ScreenVertex v0, ScreenVertex v1, ScreenVertex v2,
                                      Rgba8 color, bool writeDepth) {
    auto fixed = [](float f) { return static_cast<int64_t>(std::lround(f * kSub)); };
    int64_t x0 = fixed(v0.x), y0 = fixed(v0.y);
    int64_t x1 = fixed(v1.x), y1 = fixed(v1.y);
    int64_t x2 = fixed(v2.x), y2 = fixed(v2.y);
    int64_t area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    if (area == 0) return;
    if (area < 0) {  // two-sided: bring the other winding to the same orientation
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(v1, v2);
        area = -area;
    }

    // Pixel centres (x + 0.5, y + 0.5) inside the bounding box.
    auto firstPixel = [](int64_t lo) {
        return static_cast<int>(std::ceil(static_cast<double>(lo - kSub / 2) / kSub));
    };
    auto lastPixel = [](int64_t hi) {
        return static_cast<int>(std::floor(static_cast<double>(hi - kSub / 2) / kSub));
    };
    const int minX = std::max(0, firstPixel(std::min({x0, x1, x2})));
    const int maxX = std::min(width_ - 1, lastPixel(std::max({x0, x1, x2})));
    const int minY = std::max(0, firstPixel(std::min({y0, y1, y2})));
    const int maxY = std::min(height_ - 1, lastPixel(std::max({y0, y1, y2})));
    if (minX > maxX || minY > maxY) return;

    // Edge i is opposite vertex i: E(p) = (b - a) x (p - a), positive inside. Pixels exactly on
    // an edge belong to the triangle only for top and left edges.
    const int64_t px = minX * kSub + kSub / 2, py = minY * kSub + kSub / 2;
    auto makeEdge = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
        const int64_t dx = bx - ax, dy = by - ay;
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        Edge e{-dy * kSub, dx * kSub, dx * (py - ay) - dy * (px - ax), topLeft ? 0 : -1, 0.0};
        if (e.stepX != 0) e.invStepX = 1.0 / static_cast<double>(e.stepX < 0 ? -e.stepX : e.stepX);
        return e;
    };
    Edge edges[3] = {makeEdge(x1, y1, x2, y2), makeEdge(x2, y2, x0, y0), makeEdge(x0, y0, x1, y1)};

    // 1 / distance is linear in screen space: interpolate it from the edge functions.
    const double invArea = 1.0 / static_cast<double>(area);
    const double dzdx = (static_cast<double>(edges[0].stepX) * v0.invDist +
                         static_cast<double>(edges[1].stepX) * v1.invDist +
                         static_cast<double>(edges[2].stepX) * v2.invDist) *
                        invArea;
    const float dzdxf = static_cast<float>(dzdx);
    const bool opaque = color.a == 255 && writeDepth;
    PixelWord packed;
    std::memcpy(&packed, &color, sizeof packed);

    uint8_t* pixels = target_->rgba.data();
    const int lastColumn = maxX - minX;
    for (int y = minY; y <= maxY; ++y) {
        // The row's span: the columns where all three edge functions pass, found exactly.
        int first = 0, last = lastColumn;
        for (const Edge& e : edges) {
            if (!ClipSpan(e, lastColumn, first, last)) break;
        }
        if (first <= last) {
            const double zRow = (static_cast<double>(edges[0].row) * v0.invDist +
                                 static_cast<double>(edges[1].row) * v1.invDist +
                                 static_cast<double>(edges[2].row) * v2.invDist) *
                                invArea;
            const float z0 = static_cast<float>(zRow + dzdx * first);
            const size_t start = static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                 static_cast<size_t>(minX + first);
            const int n = last - first + 1;
            float* depth = depth_.data() + start;
            if (opaque) {
                // Branch-free (a mask per pixel) so the compiler does several pixels at once.
                auto* words = reinterpret_cast<PixelWord*>(pixels) + start;
                for (int i = 0; i < n; ++i) {
                    const float z = z0 + dzdxf * static_cast<float>(i);
                    const float d = depth[i];
                    const uint32_t nearer = 0u - static_cast<uint32_t>(z >= d);
                    depth[i] = std::max(d, z);
                    words[i] = (packed & nearer) | (words[i] & ~nearer);
                }
            } else {
                uint8_t* p = pixels + start * 4;
                for (int i = 0; i < n; ++i, p += 4) {
                    const float z = z0 + dzdxf * static_cast<float>(i);
                    if (z >= depth[i]) {
                        Put(p, color);
                        if (writeDepth) depth[i] = z;
                    }
                }
            }
        }
        for (Edge& e : edges) e.row += e.stepY;
    }
}

void RasterCanvas::BlendPixel(int x, int y, Rgba8 color, float coverage, float maxInvDist) {
    if (!target_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (maxInvDist > 0 && DepthAt(x, y) > maxInvDist) return;
    const float a = std::clamp(coverage, 0.0f, 1.0f) * static_cast<float>(color.a);
    color.a = static_cast<uint8_t>(std::lround(a));
    if (color.a == 0) return;
    Put(target_->rgba.data() + target_->Offset(x, y), color);
}

void RasterCanvas::FillDisc(float cx, float cy, float radius, Rgba8 color, float maxInvDist) {
    if (!target_ || !std::isfinite(cx) || !std::isfinite(cy) || !(radius > 0)) return;
    const float reach = radius + 0.5f;
    if (cx + reach < 0 || cy + reach < 0 || cx - reach > static_cast<float>(width_) ||
        cy - reach > static_cast<float>(height_) || reach > static_cast<float>(width_ + height_))
        return;
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - reach)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(cx + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - reach)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(cy + reach)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx,
                        dy = static_cast<float>(y) + 0.5f - cy;
            const float coverage = reach - std::sqrt(dx * dx + dy * dy);
            if (coverage > 0) BlendPixel(x, y, color, coverage, maxInvDist);
        }
}

}  // namespace engine
