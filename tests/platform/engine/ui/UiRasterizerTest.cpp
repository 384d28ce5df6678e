// Screen-space UI drawn by the software renderer: image rects, fills, sprites, texts, widget
// looks, the drawing order matching what the pointer hits, and the UI over the world.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "UiRig.h"
#include "engine/render/SceneRasterizer.h"
#include "engine/render/UiRasterizer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/engine/render/raster/RasterScene.h"

namespace {

using namespace ui_test;
using raster_test::CountPixels;

// Draws canvases into an image in memory and checks the pixels. DrawRig holds the runtime, a
// full-screen canvas and the rasterizer; tests place widgets in 1280 x 720 layout units with y
// going up, set their state, and call Draw, which paints the scene as it stands onto black. At()
// turns a layout point into a pixel, whose rows go down. Flat images are compared by exact colour,
// while texts and widget looks are judged by thresholds and pixel counts. Two tests go further,
// comparing the picture with the pointer ray cast and drawing through the scene renderer.
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// A runtime with one full-screen canvas on a 1280 x 720 layout, drawn onto a black image
// (640 x 360 unless told: half the layout, so screen point (x, y) is pixel (x / 2, 360 - y / 2)).
struct DrawRig {
    Runtime rt;
    // Points at an object held by rt, so it must not be used after that object is destroyed.
    SceneObject* canvas;
    UiRasterizer ui;
    DrawRig() {
        // The screen size is static state shared by all tests, so each rig sets it again. At() has
        // the same 1280 x 720 built in.
        UiLayout::SetScreenSize(1280, 720);
        canvas = &AddCanvas("canvas", 0);
    }
    SceneObject& AddCanvas(std::string name, int order) {
        SceneObject& o = rt.CreateObject(std::move(name));
        o.AddComponent<Canvas>().sortingOrder = order;
        o.AddComponent<RectTransform>().Stretch();
        return o;
    }
    // The rect is relative to the parent, and a null parent means the rig's canvas. A child at
    // (50, 50) in an image at (100, 100) starts at screen point (150, 150).
    Image& AddImage(std::string name, ScreenRect r, Color color, SceneObject* parent = nullptr) {
        SceneObject& o = rt.CreateObject(std::move(name), &(parent ? parent : canvas)->transform());
        PlaceAt(o, r);
        Image& image = o.AddComponent<Image>();
        image.color = color;
        return image;
    }
    // Paints into a new image each time and runs no frame, so a change to the scene shows up in
    // the next call. Pixels the UI does not touch stay kBlack, which the tests rely on to find
    // edges and spills.
    RasterImage Draw(int w = 640, int h = 360) {
        RasterImage img;
        img.Resize(w, h);
        RasterCanvas c;
        c.Begin(img, kBlack);
        ui.Draw(rt, c);
        return img;
    }
};

// Scales the point to the image and flips y. In a 640 x 360 image, (200, 200) gives column 100 and
// row 360 - 100 = 260. Keep y above 0: y = 0 would give row 360, one past the last.
Rgba8 At(const RasterImage& img, Vector2 screen) {
    const float sx = static_cast<float>(img.width) / 1280, sy = static_cast<float>(img.height) / 720;
    return img.At(static_cast<int>(screen.x * sx), static_cast<int>(static_cast<float>(img.height) - screen.y * sy));
}

// Matches white and light grey, including softened glyph edges, but no pure red, green or blue, as
// all three channels must pass 100.
bool Bright(Rgba8 p) { return p.r > 100 && p.g > 100 && p.b > 100; }
// Blue has to lead red by more than 80, which rules out white and grey. The sum is done in int, so
// a large red value does not wrap round; green is not looked at.
bool Bluish(Rgba8 p) { return p.b > p.r + 80 && p.b > 150; }

TEST(UiRasterizerTest, AnImageIsARectInItsColourScaledToTheImage) {
    // The rect's edges divide evenly by 1, 2 and 4, so exact pixel edges can be expected. At scale
    // 2 it covers columns 100 to 299 and rows 160 to 259.
    for (int scale : {1, 2, 4}) {
        DrawRig rig;
        rig.AddImage("red", {200, 200, 400, 200}, Color::Red());
        const int w = 1280 / scale, h = 720 / scale;
        const RasterImage img = rig.Draw(w, h);
        // Pixel columns [200, 600) / scale, rows [720 - 400, 720 - 200) / scale.
        const int x0 = 200 / scale, x1 = 600 / scale, y0 = 320 / scale, y1 = 520 / scale;
        EXPECT_EQ(img.At((x0 + x1) / 2, (y0 + y1) / 2), kRed) << scale;
        EXPECT_EQ(img.At(x0, y0), kRed) << scale;
        EXPECT_EQ(img.At(x1 - 1, y1 - 1), kRed) << scale;
        // One pixel beyond each of the four sides, to catch a rect that is off by one.
        EXPECT_EQ(img.At(x0 - 1, y0), kBlack) << scale;
        EXPECT_EQ(img.At(x1, y1 - 1), kBlack) << scale;
        EXPECT_EQ(img.At(x0, y0 - 1), kBlack) << scale;
        EXPECT_EQ(img.At(x0, y1), kBlack) << scale;
        // The total catches stray pixels the probes miss: 200 * 100 = 20000 at scale 2.
        EXPECT_EQ(CountPixels(img, [](Rgba8 p) { return p == kRed; }), (x1 - x0) * (y1 - y0)) << scale;
    }
}

TEST(UiRasterizerTest, AFillBelowOneColoursFromTheLeft) {
    struct Case {
        const char* what;
        float fill;
        int redColumns;  // of the rect's 200 pixel columns
    };
    const Case cases[] = {
        {"half", 0.5f, 100},      {"a quarter", 0.25f, 50}, {"none", 0, 0},
        {"over one", 1.7f, 200},  {"below zero", -1, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        DrawRig rig;
        // In pixels the bar starts at column 100 and is 200 wide and 100 high. A fill of 0.25
        // colours 50 columns, hence 5000 red pixels; fills outside 0 to 1 are clamped, and NaN
        // counts as empty.
        rig.AddImage("bar", {200, 200, 400, 200}, Color::Red()).fillAmount = c.fill;
        const RasterImage img = rig.Draw();
        const int red = CountPixels(img, [](Rgba8 p) { return p == kRed; });
        EXPECT_EQ(red, c.redColumns * 100) << c.what;
        if (c.redColumns > 0) {
            EXPECT_EQ(img.At(100, 210), kRed) << c.what;
            // The last filled column, and below it the first empty one, pin the fill's edge to the
            // pixel. With no fill, column 100 itself must be black.
            EXPECT_EQ(img.At(100 + c.redColumns - 1, 210), kRed) << c.what;
        }
        if (c.redColumns < 200) {
            EXPECT_EQ(img.At(100 + c.redColumns, 210), kBlack) << c.what;
        }
    }
}

TEST(UiRasterizerTest, ASpriteShowsItsTextureRegionTintedByTheColour) {
    // Two texels: red on the left, green on the right; one row.
    auto texture = std::make_shared<Texture2D>();
    texture->width = 2;
    texture->height = 1;
    // Four bytes per texel in the order r, g, b, a.
    texture->rgba = {255, 0, 0, 255, 0, 255, 0, 255};
    struct Case {
        const char* what;
        // Measured in texels as x, y, width, height, so {1, 0, 1, 1} is the right texel alone.
        Rect region;
        Color tint;
        Rgba8 left, right;
    };
    const Case cases[] = {
        {"whole texture", {0, 0, 2, 1}, Color::White(), kRed, kGreen},
        {"right texel only", {1, 0, 1, 1}, Color::White(), kGreen, kGreen},
        {"region outside the texture: the colour", {5, 5, 2, 2}, Color::FromBytes(0, 0, 255), kBlue, kBlue},
    };
    for (const Case& c : cases) {
        DrawRig rig;
        Image& image = rig.AddImage("picture", {200, 200, 400, 200}, c.tint);
        image.sprite = Sprite::Create(texture, c.region, {0.5f, 0.5f});
        const RasterImage img = rig.Draw();
        // Columns 120 and 280 are far from column 200, where the two texels meet in the stretched
        // picture.
        EXPECT_EQ(img.At(120, 210), c.left) << c.what;
        EXPECT_EQ(img.At(280, 210), c.right) << c.what;
    }
    DrawRig rig;
    Image& image = rig.AddImage("half red", {200, 200, 400, 200}, Color::FromBytes(128, 255, 255));
    image.sprite = Sprite::Create(texture, {0, 0, 2, 1}, {0.5f, 0.5f});
    // The tint multiplies each channel: red is 255 * 128 / 255 = 128, while green and blue stay 0
    // because the texel has none.
    EXPECT_EQ(rig.Draw().At(120, 210), (Rgba8{128, 0, 0, 255}));
}

// Base for tests that look at glyph pixels. Without the default font they are skipped in SetUp,
// before their bodies run, rather than failing.
class UiTextDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (LabelFont::FindDefault().empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
};

TEST_F(UiTextDrawTest, TextIsDrawnCentredInsideItsRect) {
    DrawRig rig;
    SceneObject& o = rig.rt.CreateObject("title", &rig.canvas->transform());
    PlaceAt(o, {200, 200, 400, 200});
    Text& text = o.AddComponent<Text>();
    text.text = "Play";
    text.fontSize = 60;
    const RasterImage img = rig.Draw();
    // The bounds are inclusive pixels, so 100 to 299 by 160 to 259 is exactly the text's rect.
    const int inside = CountPixels(img, Bright, 100, 160, 299, 259);
    EXPECT_GT(inside, 200);
    // Equal counts for the whole image and the rect mean that no glyph pixel falls outside.
    EXPECT_EQ(CountPixels(img, Bright), inside);
    // Centred: as many lit pixels left of the rect's middle as right of it, give or take.
    const int left = CountPixels(img, Bright, 100, 160, 199, 259);
    EXPECT_NEAR(static_cast<double>(left) / inside, 0.5, 0.15);
    EXPECT_EQ(rig.ui.LastStats().texts, 1);
}

TEST_F(UiTextDrawTest, ATextThatShrinksToFitStaysWithinItsRectsWidth) {
    // One rig serves both passes, so the first text has to be gone before the second is drawn. The
    // pass without shrinking shows that this text really is too long for the rect.
    DrawRig rig;
    for (bool shrink : {false, true}) {
        SceneObject& o = rig.rt.CreateObject("title", &rig.canvas->transform());
        PlaceAt(o, {500, 300, 200, 100});  // pixels 250..349 across
        Text& text = o.AddComponent<Text>();
        text.text = "Twinkle Twinkle Little Star";
        text.fontSize = 30;
        text.shrinkToFit = shrink;
        const RasterImage img = rig.Draw();
        const int all = CountPixels(img, Bright);
        // Takes the full image height, so that only spilling to the sides makes a difference.
        const int inside = CountPixels(img, Bright, 250, 0, 349, 359);
        // Guards against an empty picture, where inside and all would both be 0 and the shrink
        // check would pass.
        EXPECT_GT(inside, 50) << shrink;
        if (shrink)
            EXPECT_EQ(inside, all) << "nothing spills beside the rect";
        else
            EXPECT_LT(inside, all) << "the long text runs over its rect";
        rig.rt.Destroy(&o);
        // Destroy takes effect at the end of a frame. Without this one the first, overflowing text
        // would still be drawn in the second pass and counted.
        rig.rt.Frame(0.01);
    }
}

TEST(UiRasterizerTest, WhatIsDrawnOnTopIsWhatThePointerHits) {
    // red: a canvas with sorting order 1, created first; blue: a later canvas, order 0, with a
    // green child and a white later sibling; yellow: an inactive widget on top of everything.
    DrawRig rig;
    rig.canvas->GetComponent<Canvas>()->sortingOrder = 1;
    SceneObject& low = rig.AddCanvas("low", 0);
    rig.AddImage("red", {300, 300, 200, 200}, Color::Red());
    Image& blue = rig.AddImage("blue", {100, 100, 600, 400}, Color::FromBytes(0, 0, 255), &low);
    // Relative to blue, this covers 150 to 250 on screen both ways. White overlaps it from (180,
    // 180) and, as a later sibling of blue, lies over blue and its child.
    rig.AddImage("green", {50, 50, 100, 100}, Color::FromBytes(0, 255, 0), &blue.gameObject());
    rig.AddImage("white", {180, 180, 100, 40}, Color::White(), &low);
    rig.AddImage("yellow", {0, 0, 1280, 720}, Color::FromBytes(255, 255, 0), rig.canvas)
        .gameObject()
        .SetActive(false);
    const RasterImage img = rig.Draw();
    const Vector2 points[] = {{400, 400}, {200, 200}, {160, 160}, {190, 190}, {650, 450},
                              {310, 310}, {900, 600}, {250, 200}};
    for (Vector2 p : points) {
        // Asks the pointer's own ray cast at the same point, so drawing order and hit order are
        // compared with each other. No hit must mean an untouched black pixel.
        SceneObject* hit = UiEventSystem::Raycast(p);
        const Rgba8 drawn = At(img, p);
        if (!hit) {
            EXPECT_EQ(drawn, kBlack) << p.x << "," << p.y;
            continue;
        }
        const Color c = hit->GetComponent<Image>()->color;
        // The colours used here have channels of 0 or 1, so the conversion to bytes is exact.
        EXPECT_EQ(drawn, (Rgba8{static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                                static_cast<uint8_t>(c.b * 255), 255}))
            << p.x << "," << p.y << " hit " << hit->name;
    }
    // Fixed names as well, since the loop would also pass if drawing and hitting agreed on the
    // same wrong order.
    EXPECT_EQ(UiEventSystem::Raycast({400, 400})->name, "red");
    EXPECT_EQ(UiEventSystem::Raycast({190, 190})->name, "white");
    EXPECT_EQ(UiEventSystem::Raycast({200, 200})->name, "white");
    EXPECT_EQ(UiEventSystem::Raycast({160, 160})->name, "green");
}

TEST(UiRasterizerTest, WidgetsShowTheirState) {
    DrawRig rig;
    rig.AddImage("on", {0, 600, 200, 100}, Color::White()).gameObject().AddComponent<Button>();
    Button& off = rig.AddImage("off", {300, 600, 200, 100}, Color::White()).gameObject().AddComponent<Button>();
    off.interactable = false;
    // A clear image adds no colour of its own, so the pixels checked there come from the toggle's
    // look. The same is done for the slider.
    Toggle& ticked = rig.AddImage("ticked", {0, 400, 100, 100}, Color::Clear()).gameObject().AddComponent<Toggle>();
    ticked.SetIsOn(true);
    rig.AddImage("clear", {200, 400, 100, 100}, Color::Clear()).gameObject().AddComponent<Toggle>();
    Slider& slider = rig.AddImage("slider", {0, 200, 800, 40}, Color::Clear()).gameObject().AddComponent<Slider>();
    slider.SetValue(0.25f);
    Dropdown& open = rig.AddImage("open", {900, 600, 200, 40}, Color::White()).gameObject().AddComponent<Dropdown>();
    open.options = {"a", "b", "c"};
    // Opened directly, with no pointer involved; Draw has only this state to go by.
    open.expanded = true;
    const RasterImage img = rig.Draw();

    EXPECT_EQ(At(img, {100, 650}), (Rgba8{255, 255, 255, 255}));
    const Rgba8 dimmed = At(img, {400, 650});
    // Bounded on both sides: darker than the white of the usable button, yet not faded away to
    // black.
    EXPECT_LT(dimmed.r, 200) << "a button that cannot be used is dimmed";
    EXPECT_GT(dimmed.r, 20);
    // The tick of an on toggle is blue; an off toggle has none.
    EXPECT_GT(CountPixels(img, Bluish, 0, 110, 50, 160), 10);
    EXPECT_EQ(CountPixels(img, Bluish, 100, 110, 150, 160), 0);
    // Slider: filled (blue) up to a quarter of its width, track beyond, the handle at 25 %.
    EXPECT_TRUE(Bluish(At(img, {100, 220})));
    // The slider is 800 wide and stands at 0.25, so its handle is at x = 200. The probes take x =
    // 100 in the filled part, 600 on the bare track and 200 on the handle.
    EXPECT_FALSE(Bluish(At(img, {600, 220})));
    EXPECT_GT(At(img, {600, 220}).r, 100);
    EXPECT_TRUE(Bright(At(img, {200, 220})));
    // The open list hangs below the dropdown: three rows of 40.
    EXPECT_TRUE(Bright(At(img, {1000, 590})));
    // The list runs from y = 600 down to 600 - 3 * 40 = 480. So 490 is in the third row and 470 is
    // already below the list.
    EXPECT_TRUE(Bright(At(img, {1000, 490})));
    EXPECT_EQ(At(img, {1000, 470}), kBlack);
}

// Switches off the canvas object, the Canvas component or just the Image in turn. The image covers
// the whole screen, so anything still drawn would leave pixels that are not black.
TEST(UiRasterizerTest, NothingOfAnInactiveOrDisabledCanvasIsDrawn) {
    for (int variant = 0; variant < 3; ++variant) {
        DrawRig rig;
        Image& image = rig.AddImage("red", {0, 0, 1280, 720}, Color::Red());
        if (variant == 0) rig.canvas->SetActive(false);
        if (variant == 1) rig.canvas->GetComponent<Canvas>()->SetEnabled(false);
        if (variant == 2) image.SetEnabled(false);
        EXPECT_EQ(CountPixels(rig.Draw(), [](Rgba8 p) { return p != kBlack; }), 0) << variant;
    }
}

TEST(UiRasterizerTest, TheSceneRendererDrawsTheUiOverTheWorld) {
    DrawRig rig;
    Camera& cam = raster_test::AddCamera(rig.rt, {0, 0, 0}, {}, 640, 360);
    cam.backgroundColor = Color::FromBytes(0, 0, 0);
    raster_test::AddFacingQuad(rig.rt, "wall", {0, 0, 5}, 50, Color::FromBytes(0, 255, 0));
    // Covers the lower left quarter of the screen and leaves the green wall visible elsewhere.
    rig.AddImage("panel", {0, 0, 640, 360}, Color::Red());
    SceneObject& label = rig.rt.CreateObject("label", &rig.canvas->transform());
    PlaceAt(label, {700, 400, 400, 200});
    label.AddComponent<Text>().text = "Menu";
    SceneRasterizer renderer;
    // Here the scene renderer draws world and UI together, and the rig's own rasterizer is not
    // used. The size is again half the layout, so At() still fits.
    const RasterImage img = renderer.Render(rig.rt, cam, 640, 360);
    EXPECT_EQ(At(img, {100, 100}), kRed);
    EXPECT_GT(At(img, {1000, 200}).g, 100) << "the world shows beside the UI";
    EXPECT_EQ(renderer.LastStats().labels, 0) << "a UI text is not a world label";
    // The canvas, the panel and the label are the three UI objects in this scene.
    EXPECT_EQ(renderer.LastStats().uiNodes, 3);
}

}  // namespace
