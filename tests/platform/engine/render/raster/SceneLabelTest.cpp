// World Text labels in the software renderer: placement, size, visibility and a missing font.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/Log.h"
#include "engine/render/SceneRasterizer.h"
#include "engine/ui/Text.h"
#include "platform/engine/render/raster/RasterScene.h"
#include "support/TempDir.h"

using namespace engine;
using namespace raster_test;

namespace {

constexpr int kW = 640, kH = 360;

// Matches pixels dominated by the label colour. The camera background and the blue boxes used here
// fail the red and green limits, so they do not widen a measured label.
bool Yellow(Rgba8 p) { return p.r > 120 && p.g > 120 && p.b < 60; }

Text& AddLabel(Runtime& rt, Vector3 position, std::string text, float fontSize = 28) {
    SceneObject& o = rt.CreateObject("label");
    o.transform().localPosition = position;
    Text& t = o.AddComponent<Text>();
    t.text = std::move(text);
    t.color = {1, 1, 0, 1};
    t.fontSize = fontSize;
    return t;
}

// Starts inverted, with the minimum above any real pixel and the maximum at -1, so the first match
// sets all four sides. While count is 0 the sides and centre mean nothing.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    [[nodiscard]] float cx() const { return (x0 + x1) / 2.0f; }
    [[nodiscard]] float cy() const { return (y0 + y1) / 2.0f; }
};

// The sides are inclusive: a single match at (5, 7) gives x0 = x1 = 5 and y0 = y1 = 7.
Box Extent(const RasterImage& img, bool (*match)(Rgba8)) {
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (match(img.At(x, y))) {
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y),
                     b.count + 1};
            }
    return b;
}

class SceneLabelTest : public ::testing::Test {
  protected:
    // Skips the tests of this fixture when no default font is found, since a machine without it
    // says nothing about the renderer.
    void SetUp() override {
        if (LabelFont::FindDefault().empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
};

TEST_F(SceneLabelTest, DrawsTheTextCentredOnItsProjectedPosition) {
    const Vector3 positions[] = {{0, 0, 3}, {1, 0.5f, 3}, {-2, -0.8f, 5}};
    for (Vector3 at : positions) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0}, {}, kW, kH);
        AddLabel(rt, at, "C4");
        SceneRasterizer raster;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        Box b = Extent(img, Yellow);
        Vector3 s = cam.WorldToScreenPoint(at);
        // Fatal on purpose, because the centre of an empty box is meaningless.
        ASSERT_GT(b.count, 30) << at.x;
        EXPECT_NEAR(b.cx(), s.x, 3) << at.x;
        // Screen y counts up from the bottom and image rows count down from the top, hence the
        // subtraction.
        EXPECT_NEAR(b.cy(), kH - s.y, 4) << at.x;
        EXPECT_LT(b.x1 - b.x0, 60) << "a short label stays small";
        EXPECT_EQ(raster.LastStats().labels, 1);
    }
}

TEST_F(SceneLabelTest, SizeFollowsFontSizeAndImageHeight) {
    auto height = [](float fontSize, int imageHeight) {
        Runtime rt;
        // The width follows the height at 16:9, so 360 gives 640 and 720 gives 1280. With the
        // aspect unchanged, only the image height can alter the label's size.
        Camera& cam = AddCamera(rt, {0, 0, 0}, {}, imageHeight * 16 / 9, imageHeight);
        AddLabel(rt, {0, 0, 3}, "HELLO", fontSize);
        SceneRasterizer raster;
        Box b = Extent(raster.Render(rt, cam, imageHeight * 16 / 9, imageHeight), Yellow);
        return float(b.y1 - b.y0 + 1);
    };
    const float base = height(20, 360);
    // Also catches a label that was not drawn: the empty box gives a large negative height, which
    // would make the ratios below worthless.
    EXPECT_GT(base, 4);
    EXPECT_NEAR(height(40, 360) / base, 2.0f, 0.25f) << "twice the font size";
    EXPECT_NEAR(height(20, 720) / base, 2.0f, 0.25f) << "twice the image height";
}

TEST_F(SceneLabelTest, HiddenLabelsDrawNothing) {
    struct Case {
        const char* name;
        std::function<void(Runtime&, Text&)> change;
    } cases[] = {
        {"disabled", [](Runtime&, Text& t) { t.SetEnabled(false); }},
        {"empty text", [](Runtime&, Text& t) { t.text.clear(); }},
        {"inactive object", [](Runtime&, Text& t) { t.gameObject().SetActive(false); }},
        {"behind the camera",
         [](Runtime&, Text& t) {
             t.transform().localPosition = {0, 0, -3};
         }},
        {"behind an opaque box",
         [](Runtime& rt, Text&) {
             // The wall spans z from 1.45 to 1.55, between the camera at 0 and the label at 3.
             AddBox(rt, "wall", {0, 0, 1.5f}, {2, 2, 0.1f}, {0, 0, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0}, {}, kW, kH);
        Text& t = AddLabel(rt, {0, 0, 3}, "G#5");
        c.change(rt, t);
        SceneRasterizer raster;
        EXPECT_EQ(Extent(raster.Render(rt, cam, kW, kH), Yellow).count, 0) << c.name;
    }
}

TEST_F(SceneLabelTest, LabelOnAKeyIsNotHiddenByTheKeyItself) {
    Runtime rt;
    Camera& cam = AddCamera(rt, {0, 0, 0}, {}, kW, kH);
    AddBox(rt, "key", {0, 0, 3}, {1, 1, 0.04f}, {0, 0, 1, 1});  // the label sits at its centre
    AddLabel(rt, {0, 0, 3}, "A0");
    SceneRasterizer raster;
    // The box is 0.04 deep, so its front face is at z = 2.98, 0.02 nearer than the label. The
    // default depth bias has to bridge that gap; lowering it or thickening the box can hide the
    // label.
    EXPECT_GT(Extent(raster.Render(rt, cam, kW, kH), Yellow).count, 30);

    SceneRasterizer::Options strict;
    strict.depthBias = 0;
    SceneRasterizer exact(strict);
    EXPECT_EQ(Extent(exact.Render(rt, cam, kW, kH), Yellow).count, 0)
        << "the key's front face is nearer";
}

TEST(SceneLabelFontTest, UnusableFontSkipsLabelsWithOneWarning) {
    testing_support::TempDir dir;
    { std::ofstream(dir / "notes.ttf") << "these bytes are not a font at all"; }
    struct Case {
        std::filesystem::path font;
        const char* warning;
    } cases[] = {{dir / "missing.ttf", "cannot read font"},
                 {dir / "notes.ttf", "not a TrueType font"}};
    for (const Case& c : cases) {
        Runtime rt;
        Camera& cam = AddCamera(rt, {0, 0, 0}, {}, kW, kH);
        AddLabel(rt, {0, 0, 3}, "C4");
        // Stands behind the label position and covers the image centre, so the test can tell a
        // skipped label from an abandoned frame.
        AddBox(rt, "box", {0, 0, 6}, {1, 1, 1}, Color::Red());
        SceneRasterizer::Options options;
        options.fontPath = c.font;
        SceneRasterizer raster(options);
        LogCapture log;
        RasterImage img = raster.Render(rt, cam, kW, kH);
        // The second render uses the same rasterizer, which must remember the failed load; trying
        // and reporting again would raise the warning count to 2.
        img = raster.Render(rt, cam, kW, kH);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << c.font;
        EXPECT_NE(log.Entries().back().text.find(c.warning), std::string::npos)
            << log.Entries().back().text;
        EXPECT_EQ(Extent(img, Yellow).count, 0) << c.font;
        EXPECT_GT(Centre(img).r, 100) << "meshes still drawn";
        EXPECT_EQ(raster.LastStats().labels, 0);
    }
}

TEST_F(SceneLabelTest, MeasureGrowsWithTextAndLinesAndSurvivesBadUtf8) {
    LabelFont font;
    std::string error;
    ASSERT_TRUE(font.Load(LabelFont::FindDefault(), &error)) << error;
    const TextExtent one = font.Measure("C", 20), three = font.Measure("CCC", 20);
    // Width adds up glyph by glyph, so three equal letters take three times the room of one,
    // within a unit of rounding.
    EXPECT_NEAR(three.width, 3 * one.width, 1.0f);
    EXPECT_NEAR(one.height, 20, 0.5f);
    const TextExtent twoLines = font.Measure("C4\nmiddle", 20);
    EXPECT_GT(twoLines.height, 2 * 20 - 0.5f);
    EXPECT_GT(twoLines.width, font.Measure("C4", 20).width);
    // The bytes 0xff and 0xfe cannot occur in valid UTF-8, and 0xc3 announces a second byte that
    // the string does not have. Decoding must stop at the end of the string and still give some
    // width.
    EXPECT_GT(font.Measure("\xff\xfe\xc3", 20).width, 0) << "replacement glyphs, no crash";
    EXPECT_EQ(font.Measure("C", 0).width, 0);
}

}  // namespace
