#pragma once
// Software renderer of the scene model: draws what a Camera sees into an RGBA8 image without a
// display or GPU. Opaque meshes are depth-buffered, translucent ones (material alpha < 1) are
// blended back to front after them, then playing particle systems as dots, world Text labels,
// and last the screen-space UI (UiRasterizer) over everything. Faces are lit from a fixed direction so boxes read as solid while flat colours stay
// recognisable; both sides of every triangle are drawn (lanes and bars are single quads).
//
// The projection uses the target image's aspect ratio (not the camera's pixel size), so a
// window of any size gets an undistorted picture. Not thread-safe: one rasterizer per thread.
#include <filesystem>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/UiRasterizer.h"
#include "engine/render/raster/LabelFont.h"
#include "engine/render/raster/RasterCanvas.h"
#include "engine/render/raster/RasterImage.h"

namespace engine {

class Text;

class SceneRasterizer {
  public:
    struct Options {
        Vector3 lightDirection{0.35f, 1.0f, -0.45f};  // towards the light, world space
        float ambient = 0.45f;                        // brightness of a face turned away
        float diffuse = 0.6f;
        // A label or particle is hidden only by surfaces nearer than its distance times
        // (1 - depthBias), so labels sitting on or inside a key stay visible.
        float depthBias = 0.05f;
        bool depthTestLabels = true;
        // Empty: DejaVu Sans from the usual font folders.
        std::filesystem::path fontPath;
        float particleRadius = 0.08f;  // world units a burst spreads to
    };

    // What the last frame drew.
    struct Stats {
        int meshes = 0;
        int triangles = 0;  // submitted, before clipping
        int labels = 0;
        int particleSystems = 0;
        int uiNodes = 0;  // UI objects drawn over the world
    };

    SceneRasterizer();
    explicit SceneRasterizer(Options options);

    static constexpr int kMaxSide = 16384;

    // Renders into a new width x height image (empty when a side is not in 1..kMaxSide).
    [[nodiscard]] RasterImage Render(const Runtime& runtime, const Camera& camera, int width,
                                     int height);
    // Renders into `target` at its current size, reusing its buffer (for a window that uploads
    // the same image every frame). A target with a side outside 1..kMaxSide is left as it is.
    void RenderInto(const Runtime& runtime, const Camera& camera, RasterImage& target);

    [[nodiscard]] const Stats& LastStats() const { return stats_; }
    [[nodiscard]] const Options& options() const { return options_; }

  private:
    struct Translucent {
        Vector4 clip[3];
        Rgba8 color;
        float distance;  // of the centroid, for back-to-front order
        int sortingOrder;
        int sequence;  // submission order, so equal keys keep it
    };
    struct Label {
        const Text* text;
        float x, y, distance;
    };

    void DrawMeshes(const Runtime& runtime, const Matrix4x4& viewProjection, Vector3 eye);
    // One shaded triangle, opaque at once or kept for the translucent pass.
    void EmitTriangle(const Vector4 (&clip)[3], Rgba8 color, int sortingOrder, int& sequence);
    void DrawParticles(const Runtime& runtime, const Matrix4x4& viewProjection);
    void DrawLabels(const Runtime& runtime, const Matrix4x4& viewProjection);
    [[nodiscard]] bool EnsureFont();

    Options options_;
    Stats stats_;
    RasterCanvas canvas_;
    LabelFont font_;
    bool fontTried_ = false;
    UiRasterizer ui_;
    float nearPlane_ = 0.01f;
    float farPlane_ = 1000;
    std::vector<Translucent> translucent_;
    std::vector<Label> labels_;
    std::vector<Vector4> clipScratch_;
    std::vector<Vector3> worldScratch_;
    std::vector<float> sideScratch_;  // signed distances to a renderer's clip plane
};

}  // namespace engine
