// What the software renderer draws from a scene: colours, depth order, what is skipped, clipping
// at the camera, particle bursts and reuse of the target image.
#include "engine/render/SceneRasterizer.h"

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "platform/engine/render/raster/RasterScene.h"

using namespace engine;
using namespace raster_test;

namespace {

constexpr int kW = 320, kH = 180;

TEST(SceneRasterizerTest, ClearsToTheCameraBackground) {
    Runtime rt;
    Camera& cam = AddCamera(rt, {0, 0, 0});
    // Differs from the colour AddCamera sets, so the check shows that the value is read from the
    // camera at render time.
    cam.backgroundColor = Color::FromBytes(30, 60, 90);
    SceneRasterizer raster;
    RasterImage img = raster.Render(rt, cam, kW, kH);
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    // Four bytes per pixel without row padding: 320 * 180 * 4 = 230400.
    ASSERT_EQ(img.rgba.size(), size_t{kW} * kH * 4);
    for (auto [x, y] :
         {std::pair{0, 0}, {kW - 1, 0}, {kW / 2, kH / 2}, {0, kH - 1}, {kW - 1, kH - 1}})
        EXPECT_EQ(img.At(x, y), (Rgba8{30, 60, 90, 255})) << x << "," << y;
}

TEST(SceneRasterizerTest, BoxCoversTheCentreInItsOwnHue) {
    // Red must be nonzero in every entry, because the shade is found by dividing by it. For the
    // second colour, a red of 40 gives 40 / 255 / 0.2 = 0.784, so green is expected near 0.8 *
    // 0.784 * 255 = 160.
    const Color colours[] = {
        {1, 0, 0, 1}, {0.2f, 0.8f, 0.3f, 1}, {1, 0.5f, 0, 1}, {0.9f, 0.9f, 0.9f, 1}};
    for (Color c : colours) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0});
        AddBox(rt, "box", {0, 0, 3}, {1, 1, 1}, c);
        SceneRasterizer raster;
        Rgba8 p = Centre(raster.Render(rt, cam, kW, kH));
        // Shading scales every channel by one factor: the hue survives, it stays clearly lit.
        const float shade = p.r / 255.0f / c.r;
        EXPECT_GT(shade, 0.4f) << p.r;
        EXPECT_LE(shade, 1.0f) << p.r;
        EXPECT_NEAR(p.g, c.g * shade * 255, 1.5) << "green of " << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(p.b, c.b * shade * 255, 1.5) << "blue of " << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(p.a, 255);
    }
}

// The pitch of 33.7 degrees is atan(2 / 3), which aims the camera from (0, 2, -3) at the box's
// centre. Moving the camera means recomputing the angle.
TEST(SceneRasterizerTest, FacesOfABoxSeenFromAboveAreShadedApart) {
    Runtime rt;
    // Looking down at the box from above and in front: top face in the upper middle of the
    // box's picture, front face below it.
    Camera& cam = AddCamera(rt, {0, 2, -3}, {33.7f, 0, 0});
    AddBox(rt, "box", {0, 0, 0}, {1, 1, 1}, Color::White());
    SceneRasterizer raster;
    RasterImage img = raster.Render(rt, cam, kW, kH);
    // The samples lie on the surface of the unit box: the middle of its top at y = 0.5, and a
    // point on its front at z = -0.5, slightly below the middle.
    Vector3 top = cam.WorldToScreenPoint({0, 0.5f, 0});
    Vector3 front = cam.WorldToScreenPoint({0, -0.1f, -0.5f});
    // Turns a screen point into an image row: screen y 0 is the bottom row, kH - 1.
    Rgba8 topPixel = img.At(int(top.x), kH - 1 - int(top.y));
    Rgba8 frontPixel = img.At(int(front.x), kH - 1 - int(front.y));
    EXPECT_GT(topPixel.r, frontPixel.r + 30) << "top faces the light more than the front";
    EXPECT_EQ(topPixel.r, topPixel.g);
    EXPECT_EQ(frontPixel.r, frontPixel.b);
    EXPECT_GT(frontPixel.r, 90) << "the face turned away is dimmed, not black";
}

TEST(SceneRasterizerTest, ImageRowsRunTopDownAndColumnsLeftToRight) {
    struct Case {
        Vector3 position;
        bool right, top;
    } cases[] = {{{1, 0.6f, 4}, true, true},
                 {{-1, 0.6f, 4}, false, true},
                 {{1, -0.6f, 4}, true, false},
                 {{-1, -0.6f, 4}, false, false}};
    for (const Case& c : cases) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0});
        AddBox(rt, "box", c.position, {0.3f, 0.3f, 0.3f}, Color::Red());
        SceneRasterizer raster;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        auto red = [](Rgba8 p) { return p.r > 100 && p.g < 20; };
        // Start of the quadrant where the box should appear. For the top right it is (160, 0), and
        // the quadrant ends at (319, 89), both included.
        int qx0 = c.right ? kW / 2 : 0, qy0 = c.top ? 0 : kH / 2;
        EXPECT_GT(CountPixels(img, red, qx0, qy0, qx0 + kW / 2 - 1, qy0 + kH / 2 - 1), 50)
            << c.position.x << "," << c.position.y;
        // Equal counts over the whole image and the quadrant mean that no red lies outside it,
        // which a mirrored or doubled picture would break.
        EXPECT_EQ(CountPixels(img, red),
                  CountPixels(img, red, qx0, qy0, qx0 + kW / 2 - 1, qy0 + kH / 2 - 1));
    }
}

TEST(SceneRasterizerTest, NearerSurfaceWinsWhateverTheDrawOrder) {
    struct Case {
        const char* name;
        bool nearFirst;
        int nearOrder, farOrder;
    } cases[] = {{"near created first", true, 0, 0},
                 {"far created first", false, 0, 0},
                 {"far has the higher sorting order", true, 0, 5},
                 {"near has the higher sorting order", false, 5, 0}};
    // Depth must decide between opaque surfaces, so neither creation order nor sortingOrder may
    // bring the far quad to the front.
    for (const Case& c : cases) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0});
        auto addNear = [&] {
            AddFacingQuad(rt, "near", {0, 0, 2}, 1, Color::Red()).sortingOrder = c.nearOrder;
        };
        auto addFar = [&] {
            AddFacingQuad(rt, "far", {0, 0, 4}, 4, {0, 0, 1, 1}).sortingOrder = c.farOrder;
        };
        if (c.nearFirst)
            addNear(), addFar();
        else
            addFar(), addNear();
        SceneRasterizer raster;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        Rgba8 p = Centre(img);
        EXPECT_GT(p.r, 100) << c.name;
        EXPECT_EQ(p.b, 0) << c.name;
        // The far quad still shows around the near one.
        EXPECT_GT(img.At(kW / 2 + 70, kH / 2).b, 100) << c.name;
    }
}

TEST(SceneRasterizerTest, SkipsWhatIsSwitchedOffOrOutOfView) {
    struct Case {
        const char* name;
        std::function<void(Runtime&, MeshRenderer&)> change;
    } cases[] = {
        {"disabled renderer", [](Runtime&, MeshRenderer& r) { r.SetEnabled(false); }},
        {"inactive object", [](Runtime&, MeshRenderer& r) { r.gameObject().SetActive(false); }},
        {"inactive parent",
         [](Runtime& rt, MeshRenderer& r) {
             SceneObject& parent = rt.CreateObject("parent");
             r.transform().SetParent(&parent.transform());
             // The box's own active flag stays as it was; being switched off has to reach it
             // through its parent.
             parent.SetActive(false);
         }},
        {"no mesh",
         [](Runtime&, MeshRenderer& r) { r.GetComponent<MeshFilter>()->mesh = nullptr; }},
        {"fully transparent material",
         [](Runtime&, MeshRenderer& r) {
             // The object stays active and keeps its mesh, so only the zero alpha can make it
             // disappear.
             r.material()->SetColor("Base_Color", {1, 1, 1, 0});
         }},
        {"behind the camera",
         [](Runtime&, MeshRenderer& r) {
             r.transform().localPosition = {0, 0, -3};
         }},
        {"beyond the far plane",
         [](Runtime&, MeshRenderer& r) {
             r.transform().localPosition = {0, 0, 2000};
         }},
    };
    for (const Case& c : cases) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0});
        MeshRenderer& r = AddBox(rt, "box", {0, 0, 3}, {1, 1, 1}, Color::White());
        // The change is applied to a box that would otherwise fill the centre of the view, so an
        // untouched background is due to the change alone.
        c.change(rt, r);
        SceneRasterizer raster;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        // Has to match the background set by AddCamera, since every pixel that differs from it
        // counts as drawn.
        const Rgba8 bg{10, 12, 16, 255};
        EXPECT_EQ(CountPixels(img, [&](Rgba8 p) { return !(p == bg); }), 0) << c.name;
    }
}

TEST(SceneRasterizerTest, MeshesThroughTheCameraAreClippedNotProjectedThroughInfinity) {
    {
        // Standing inside a long tunnel: its walls reach behind the camera, so every triangle
        // crosses the near plane. The whole view is wall.
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0});
        AddBox(rt, "tunnel", {0, 0, 0}, {0.2f, 0.2f, 100}, {0, 1, 0, 1});
        SceneRasterizer raster;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        // The camera sees the box's faces from the inside, so the renderer must draw them from
        // that side too. The threshold on green leaves room for shading, while red and blue stay
        // at zero.
        EXPECT_EQ(CountPixels(img, [](Rgba8 p) { return p.g > 60 && p.r == 0 && p.b == 0; }),
                  kW * kH);
    }
    {
        // A floor under the camera that runs far behind and ahead: lower half floor, upper sky.
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0.5f, 0});
        // The quad extends from its corner, so the offset of -50 puts its middle under the camera.
        AddMesh(rt, "floor", Mesh::Quad(100, 100), {-50, 0, -50}, {1, 0, 0, 1});
        SceneRasterizer raster;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        // The camera looks level, which puts the horizon at half height. The bottom row must be
        // floor and the top row background at both edges as well as in the middle; a vertex behind
        // the camera projected without clipping would upset this.
        for (int x : {0, kW / 2, kW - 1}) {
            EXPECT_GT(img.At(x, kH - 1).r, 100) << x;
            EXPECT_EQ(img.At(x, 0), (Rgba8{10, 12, 16, 255})) << x;
        }
    }
}

// A red square facing the camera, cut by the plane x = cut of a separate transform's space.
int RedColumnsLeftOf(int x, const RasterImage& img) {
    // Counts pixels in columns 0 to x, with x included. The callers only ask whether the result is
    // above zero.
    return CountPixels(img, [](Rgba8 p) { return p.r > 60 && p.g == 0; }, 0, 0, x, kH - 1);
}

TEST(SceneRasterizerTest, AClipPlaneCutsTheMeshWhereItsSpaceSaysAndFollowsIt) {
    Runtime rt;
    Camera& cam = AddCamera(rt, {0, 0, 0});
    MeshRenderer& square = AddFacingQuad(rt, "square", {0, 0, 3}, 2, Color::Red());
    SceneObject& line = rt.CreateObject("line");
    square.clipSpace = &line.transform();
    square.clipNormal = {1, 0, 0};  // keep x >= clipOffset of the line's space
    SceneRasterizer raster;
    // The checks stay 3 columns away from the middle on either side, so pixels touched by the cut
    // itself decide nothing.
    const int middle = kW / 2;

    struct Case {
        Vector3 linePosition;
        float offset;
        bool leftHalfDrawn, rightHalfDrawn;
    } cases[] = {
        {{0, 0, 0}, 0, false, true},      // through the middle: the right half stays
        {{-5, 0, 0}, 0, true, true},      // left of the whole square: nothing is cut
        {{0, 0, 0}, 5, false, false},     // the offset moves the plane right of it all
        {{-0.5f, 0, 0}, 0.5f, false, true},  // moved and offset back to the middle
    };
    // Scene and rasterizer are shared by the cases, so the plane has to be worked out anew at
    // every render. In the last case the line's origin is at x = -0.5 and the offset adds 0.5,
    // which puts the cut at world x = 0, as in the first.
    for (const Case& c : cases) {
        line.transform().localPosition = c.linePosition;
        square.clipOffset = c.offset;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        EXPECT_EQ(RedColumnsLeftOf(middle - 3, img) > 0, c.leftHalfDrawn) << c.linePosition.x << "+" << c.offset;
        EXPECT_EQ(CountPixels(img, [](Rgba8 p) { return p.r > 60 && p.g == 0; }, middle + 3) > 0,
                  c.rightHalfDrawn)
            << c.linePosition.x << "+" << c.offset;
    }

    // A scaled space cuts where its own coordinates put the plane: x = 0.6 local is x = 1.2
    // world, beyond the square's right edge, so nothing is left.
    line.transform().localPosition = {0, 0, 0};
    // The offset is measured in the line's own units, so the scale of 2 stretches it. An offset
    // taken as world units would cut at 0.6 and leave a strip of the square up to its edge at 1.
    line.transform().localScale = {2, 2, 2};
    square.clipOffset = 0.6f;
    EXPECT_EQ(CountPixels(raster.Render(rt, cam, kW, kH), [](Rgba8 p) { return p.r > 60 && p.g == 0; }), 0);

    // The space destroyed: the whole square again.
    rt.Destroy(&line);
    // A frame runs so that the destruction has taken effect before rendering. The square's
    // clipSpace is not reset by the test, so the renderer itself has to cope with the space being
    // gone.
    rt.Frame(0.01);
    RasterImage whole = raster.Render(rt, cam, kW, kH);
    EXPECT_GT(RedColumnsLeftOf(middle - 3, whole), 0);
}

TEST(SceneRasterizerTest, MalformedMeshDataIsSkippedTriangleByTriangle) {
    Runtime rt;
    Camera& cam = AddCamera(rt, {0, 0, 0});
    auto mesh = std::make_shared<Mesh>();
    const float nan = std::nanf("");
    mesh->vertices = {{-1, -1, 3}, {1, -1, 3}, {0, 1, 3}, {nan, 0, 3}, {1e30f, 1e30f, 3}};
    // Read in threes against five vertices: (0, 1, 2) is valid, (0, 1, 7) is past the end, (-1, 0,
    // 1) is negative, (0, 3, 1) uses the NaN vertex and (0, 4, 1) the huge one.
    mesh->triangles = {0, 1, 2, 0, 1, 7, -1, 0, 1,
                       0, 3, 1, 0, 4, 1, 2,  1};  // trailing pair ignored
    AddMesh(rt, "odd", mesh, {}, Color::White());
    SceneRasterizer raster;
    RasterImage img = raster.Render(rt, cam, kW, kH);
    EXPECT_GT(Centre(img).r, 100) << "the valid triangle is drawn";
    // The statistic counts triangles whose indices are valid, before their coordinates are judged.
    // That is why the NaN and the huge triangle are included along with the good one.
    EXPECT_EQ(raster.LastStats().triangles, 3) << "index errors skipped, the rest submitted";
}

TEST(SceneRasterizerTest, PlayingParticleSystemDrawsADeterministicBurst) {
    Runtime rt;
    Camera& cam = AddCamera(rt, {0, 0, 0});
    SceneObject& o = rt.CreateObject("sparks");
    o.transform().localPosition = {0, 0, 1};
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();
    ps.startColor = {0, 1, 0, 1};
    auto green = [](Rgba8 p) { return p.g > 100 && p.r < 40; };
    SceneRasterizer raster;

    EXPECT_EQ(CountPixels(raster.Render(rt, cam, kW, kH), green), 0) << "not played yet";
    ps.Play();
    RasterImage first = raster.Render(rt, cam, kW, kH);
    const int lit = CountPixels(first, green);
    EXPECT_GT(lit, 20);
    // The window reaches 40 pixels from the centre on each side. Equal counts mean that no dot
    // lies outside it.
    EXPECT_EQ(lit, CountPixels(first, green, kW / 2 - 40, kH / 2 - 40, kW / 2 + 40, kH / 2 + 40))
        << "dots stay around the object";
    // The burst may depend on the clock but not on how often it was rendered, so random numbers
    // drawn anew per render would fail here.
    EXPECT_EQ(raster.Render(rt, cam, kW, kH).rgba, first.rgba) << "same time, same picture";
    EXPECT_EQ(raster.LastStats().particleSystems, 1);

    // The clock is set directly and no frame runs, so the renderer must derive the burst's age
    // from the current time. The green limit is lower than before to admit dimmer dots.
    Time::time = 0.5;
    EXPECT_GT(
        CountPixels(raster.Render(rt, cam, kW, kH), [](Rgba8 p) { return p.g > 30 && p.r < 40; }),
        0)
        << "still bursting half-way";
    Time::time = 2;
    EXPECT_EQ(CountPixels(raster.Render(rt, cam, kW, kH), green), 0) << "over after its duration";
    // Playing again first matters: the earlier burst is already over, so stopping it alone would
    // prove nothing.
    ps.Play();
    ps.Stop();
    EXPECT_EQ(CountPixels(raster.Render(rt, cam, kW, kH), green), 0) << "stopped";
}

TEST(SceneRasterizerTest, RendersIntoAReusedTargetAndRejectsBadSizes) {
    Runtime rt;
    Camera& cam = AddCamera(rt, {0, 0, 0});
    AddBox(rt, "box", {0.2f, 0, 3}, {1, 1, 1}, Color::Red());
    SceneRasterizer raster;
    RasterImage expected = raster.Render(rt, cam, 64, 40);
    RasterImage target;
    // RenderInto takes no size, so the caller fixes it by sizing the target beforehand.
    target.Resize(64, 40);
    // The second pass starts from an image that already holds the picture, so colour or depth left
    // over from the first would show as a difference.
    for (int i = 0; i < 2; ++i) {
        raster.RenderInto(rt, cam, target);
        EXPECT_EQ(target.rgba, expected.rgba) << "pass " << i;
    }
    // Covers zero and negative sides and the first width above the limit. Rejection shows as an
    // empty image without a pixel buffer, which callers can test with Empty().
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {SceneRasterizer::kMaxSide + 1, 4}}) {
        RasterImage img = raster.Render(rt, cam, w, h);
        EXPECT_TRUE(img.Empty()) << w << "x" << h;
        EXPECT_TRUE(img.rgba.empty()) << w << "x" << h;
    }
}

}  // namespace
