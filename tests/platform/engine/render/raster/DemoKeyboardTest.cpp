// Renders the demo keyboard scene and checks it reads as one: white and black keys where they
// are expected, bars in their colours. Set CLAVORA_RASTER_DEMO_PNG to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/PngWriter.h"
#include "engine/render/SceneRasterizer.h"
#include "platform/engine/render/raster/DemoKeyboardScene.h"
#include "support/TempDir.h"

using namespace engine;
using namespace raster_test;

namespace {

Rgba8 PixelAt(const RasterImage& img, const Camera& cam, Vector3 world) {
    Vector3 s = cam.WorldToScreenPoint(world);
    return img.At(int(s.x), img.height - 1 - int(s.y));
}

TEST(DemoKeyboardTest, RendersAKeyboardWithFallingBars) {
    Runtime rt;
    DemoKeyboard demo = BuildDemoKeyboard(rt);
    ASSERT_EQ(demo.whiteKeys, 52);
    ASSERT_EQ(demo.blackKeys, 36);
    const Camera& cam = *demo.camera;
    SceneRasterizer raster;
    RasterImage img = raster.Render(rt, cam, cam.pixelWidth, cam.pixelHeight);
    EXPECT_EQ(raster.LastStats().meshes, 2 + 88 + 60);

    for (int key : {0, 2, 24, 50, 87}) {  // front of white keys: bright and grey
        ASSERT_FALSE(IsBlack(key));
        Rgba8 p = PixelAt(img, cam, {KeyX(key), kKeyHeight, 0.03f});
        EXPECT_GT(p.r, 150) << "white key " << key;
        EXPECT_NEAR(p.r, p.b, 12) << "white key " << key;
    }
    for (int key : {1, 4, 40, 85}) {  // top of black keys: dark
        ASSERT_TRUE(IsBlack(key));
        Rgba8 p = PixelAt(img, cam, {KeyX(key), 2 * kKeyHeight, kWhiteLength - 0.02f});
        EXPECT_LT(p.r, 50) << "black key " << key;
    }
    // The second bar (opaque green, key 48) lies in its lane.
    Rgba8 bar = PixelAt(img, cam, {KeyX(48), 0.003f, kWhiteLength + 0.02f + 0.173f + 0.05f});
    EXPECT_GT(bar.g, bar.r + 60) << int(bar.r) << "," << int(bar.g) << "," << int(bar.b);
    EXPECT_GT(bar.g, bar.b + 40) << int(bar.r) << "," << int(bar.g) << "," << int(bar.b);

    testing_support::TempDir dir;
    const char* keep = std::getenv("CLAVORA_RASTER_DEMO_PNG");
    const std::filesystem::path path =
        keep && *keep ? std::filesystem::path(keep) : dir / "demo.png";
    PngWriteResult r = PngWriter::Write(path, img);
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
