// Translucent surfaces in the software renderer: blending over what is behind, back-to-front
// order and shared edges blended once.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/render/SceneRasterizer.h"
#include "platform/engine/render/raster/RasterScene.h"

using namespace engine;
using namespace raster_test;

namespace {

constexpr int kW = 320, kH = 180;

TEST(SceneBlendingTest, TranslucentSurfacesBlendOverWhatIsBehind) {
    // Reference colours: each quad alone and opaque.
    auto render = [](const std::function<void(Runtime&)>& build) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0});
        build(rt);
        SceneRasterizer raster;
        return Centre(raster.Render(rt, cam, kW, kH));
    };
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    const Rgba8 bg{10, 12, 16, 255};
    auto quad = [](Vector3 at, float size, Color c) {
        return [=](Runtime& rt) { AddFacingQuad(rt, "q", at, size, c); };
    };
    // Shading changes the material colours, so the expected blends are computed from pixels
    // rendered this way and not from the raw colours.
    const Rgba8 r = render(quad({0, 0, 2}, 1, red)), b = render(quad({0, 0, 4}, 4, blue)),
                g = render(quad({0, 0, 4}, 4, green));
    // Weights the upper colour by a and the lower by 1 - a: 200 over 100 at 0.5 gives 150. The
    // result is opaque whatever the inputs.
    auto mix = [](Rgba8 top, Rgba8 under, float a) {
        auto ch = [&](uint8_t t, uint8_t u) { return uint8_t(std::lround(t * a + u * (1 - a))); };
        return Rgba8{ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), 255};
    };
    // Both creation orders must give the same pixels, so a renderer that blends in scene order
    // fails one of the passes.
    for (bool nearFirst : {true, false}) {
        auto both = [&](Color nearColour, Color farColour) {
            return render([&](Runtime& rt) {
                if (nearFirst)
                    quad({0, 0, 2}, 1, nearColour)(rt), quad({0, 0, 4}, 4, farColour)(rt);
                else
                    quad({0, 0, 4}, 4, farColour)(rt), quad({0, 0, 2}, 1, nearColour)(rt);
            });
        };
        Rgba8 overOpaque = both({1, 0, 0, 0.5f}, blue);
        EXPECT_TRUE(Near(overOpaque, mix(r, b, 0.5f)))
            << "red over blue, near first " << nearFirst << ": " << int(overOpaque.r) << ","
            << int(overOpaque.b);
        // Compared exactly, because a hidden surface must contribute nothing at all.
        Rgba8 hidden = both(red, {0, 0, 1, 0.5f});
        EXPECT_EQ(hidden, r) << "translucent behind opaque is hidden, near first " << nearFirst;
        Rgba8 stacked = both({1, 0, 0, 0.5f}, {0, 1, 0, 0.5f});
        // The inner mix puts green over the background, then red goes over that. The shares are
        // 0.5 red, 0.25 green and 0.25 background; blending in the opposite order would swap the
        // shares of red and green.
        EXPECT_TRUE(Near(stacked, mix(r, mix(g, bg, 0.5f), 0.5f)))
            << "back to front, near first " << nearFirst << ": " << int(stacked.r) << ","
            << int(stacked.g);
    }
}

TEST(SceneBlendingTest, TranslucentQuadHasNoSeamAlongItsDiagonal) {
    // Adjacent triangles must not both blend the pixels on their shared edge. Centred on the
    // view, the diagonal runs exactly through pixel centres; off centre and turned it does not.
    struct Case {
        Vector3 at;
        float angle;
    } cases[] = {
        {{0, 0, 3}, 0}, {{0, 0, 3}, 90}, {{0.03f, -0.02f, 3}, 17}, {{0.03f, -0.02f, 3}, 45}};
    for (auto [at, angle] : cases) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0});
        MeshRenderer& q = AddFacingQuad(rt, "q", at, 2, {1, 1, 1, 0.5f});
        q.transform().SetLocalEulerAngles({0, 0, angle});
        SceneRasterizer raster;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        std::set<std::tuple<int, int, int>> colours;
        // The 61 x 61 pixel window has to stay inside the quad at every listed angle, or the
        // background would count as a second colour. Keep this in mind when changing the quad's
        // size or depth.
        for (int y = kH / 2 - 30; y <= kH / 2 + 30; ++y)
            for (int x = kW / 2 - 30; x <= kW / 2 + 30; ++x) {
                Rgba8 p = img.At(x, y);
                colours.insert({p.r, p.g, p.b});
            }
        // A pixel blended twice at 0.5 would have 0.75 coverage, and one missed by both triangles
        // would show the background. Either adds a second colour to the set.
        EXPECT_EQ(colours.size(), 1u) << "angle " << angle;
    }
}

}  // namespace
