// Rect layout: anchors, pivot, anchored position and size delta inside a parent rect, and the
// chain of parents up to the screen.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

// Failures are reported from these lines and not from the calling test, so the label is what tells
// which case went wrong.
void ExpectRect(const ScreenRect& got, const ScreenRect& want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.width, want.width) << what;
    EXPECT_FLOAT_EQ(got.height, want.height) << what;
}

// Expected rects come from three steps. The size is the span between the anchors plus the size
// delta; the pivot sits at its share of that span plus the anchored position; the corner lies
// pivot times size before it. With the 10 pixel margin the width is 400 - 20 = 380, the pivot is
// at x = 300 and the corner at 300 - 190 = 110.
TEST(RectTransformTest, RectInParentFollowsAnchorsPivotAndSize) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        ScreenRect parent;
        ScreenRect expected;
    };
    const ScreenRect screen{0, 0, 1280, 720};
    // Its corner isn't at zero, so a layout that leaves out the parent's own position fails these
    // cases.
    const ScreenRect offset{100, 50, 400, 200};
    const Case cases[] = {
        {"defaults: 100 square centred", {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {.5f, .5f},
         screen, {590, 310, 100, 100}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {20, -10}, {100, 60}, {.5f, .5f}, screen,
         {610, 320, 100, 60}},
        {"bottom-left anchor and pivot", {0, 0}, {0, 0}, {30, 40}, {200, 80}, {0, 0}, screen,
         {30, 40, 200, 80}},
        {"top-right anchor and pivot", {1, 1}, {1, 1}, {-10, -10}, {200, 80}, {1, 1}, screen,
         {1070, 630, 200, 80}},
        {"pivot at the top centre", {.5f, 1}, {.5f, 1}, {0, 0}, {300, 100}, {.5f, 1}, screen,
         {490, 620, 300, 100}},
        {"stretched", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {.5f, .5f}, offset, {100, 50, 400, 200}},
        {"stretched with a 10 pixel margin", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, {.5f, .5f},
         offset, {110, 60, 380, 180}},
        {"stretched across, fixed height at the bottom", {0, 0}, {1, 0}, {0, 0}, {0, 40},
         {.5f, 0}, offset, {100, 50, 400, 40}},
        {"left half, pivot left, shifted", {0, 0}, {.5f, 1}, {5, 0}, {0, 0}, {0, .5f}, offset,
         {105, 50, 200, 200}},
        {"anchors in the parent, not the screen", {.25f, .5f}, {.25f, .5f}, {0, 0}, {40, 20},
         {.5f, .5f}, offset, {180, 140, 40, 20}},
    };
    for (const Case& c : cases) {
        // Stands alone without an object, since the parent rect is handed in. All five fields are
        // set from the case, so nothing carries over between cases.
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        rt.pivot = c.pivot;
        ExpectRect(rt.RectIn(c.parent), c.expected, c.what);
    }
}

TEST(RectTransformTest, ScreenRectGoesThroughTheParentChain) {
    Runtime rt;
    // panel: right half of the screen; holder (no rect) inside it; button: bottom-left quarter
    // of the panel, 10 pixels in; label: stretched over the button with 4 pixels of padding.
    SceneObject& panel = rt.CreateObject("panel");
    auto& panelRect = panel.AddComponent<RectTransform>();
    panelRect.anchorMin = {.5f, 0};
    panelRect.anchorMax = {1, 1};
    panelRect.sizeDelta = {0, 0};
    // Has no rect of its own, so the button must be laid out in the panel, the nearest rect above
    // it.
    SceneObject& holder = rt.CreateObject("holder", &panel.transform());
    SceneObject& button = rt.CreateObject("button", &holder.transform());
    auto& buttonRect = button.AddComponent<RectTransform>();
    buttonRect.anchorMin = {0, 0};
    buttonRect.anchorMax = {.5f, .5f};
    buttonRect.pivot = {0, 0};
    buttonRect.anchoredPosition = {10, 10};
    // The anchors span 320 x 360 of the panel. Taking 20 off each way gives 300 x 340, and the
    // pivot at the corner puts it 10 pixels in, at 650, 10.
    buttonRect.sizeDelta = {-20, -20};
    SceneObject& label = rt.CreateObject("label", &button.transform());
    auto& labelRect = label.AddComponent<RectTransform>();
    labelRect.Stretch();
    // 8 less in each direction, split evenly about the centre, makes the 4 pixels on every side:
    // 650 + 4 = 654.
    labelRect.sizeDelta = {-8, -8};

    struct Case {
        const char* what;
        const RectTransform* rect;
        float w, h;
        ScreenRect expected;
    };
    // The screen size is passed with each call, so one tree serves several sizes. At 800 x 600 the
    // panel starts at 400, the button at 410 and the label at 414, with a width of 400 / 2 - 20 -
    // 8 = 172.
    const Case cases[] = {
        {"panel", &panelRect, 1280, 720, {640, 0, 640, 720}},
        {"button skips the holder", &buttonRect, 1280, 720, {650, 10, 300, 340}},
        {"label inside the button", &labelRect, 1280, 720, {654, 14, 292, 332}},
        {"label on another screen size", &labelRect, 800, 600, {414, 14, 172, 272}},
    };
    for (const Case& c : cases) ExpectRect(c.rect->ScreenRectOn(c.w, c.h), c.expected, c.what);
}

TEST(RectTransformTest, ScaleShrinksARectAndItsChildrenAboutThePivot) {
    Runtime rt;
    // panel: 400 x 200 centred; child: its right half. Scaling the panel by 0.5 about its centre
    // halves both; scaling it to nothing hides both; a scale on the child alone leaves the panel.
    SceneObject& panel = rt.CreateObject("panel");
    auto& panelRect = panel.AddComponent<RectTransform>();
    panelRect.sizeDelta = {400, 200};
    SceneObject& child = rt.CreateObject("child", &panel.transform());
    auto& childRect = child.AddComponent<RectTransform>();
    // The child covers the panel from its centre line to its right edge, so its left edge stays at
    // 640 whenever the panel shrinks about its centre.
    childRect.anchorMin = {.5f, 0};
    childRect.anchorMax = {1, 1};
    childRect.sizeDelta = {0, 0};

    struct Case {
        const char* what;
        Vector3 panelScale, childScale;
        ScreenRect panel, child;
    };
    // In the last case the child spans 640..840 by 260..460, so its centre is 740, 360. Half size
    // about that point gives 100 x 100 from 690, 310.
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}, {440, 260, 400, 200}, {640, 260, 200, 200}},
        {"panel at half size", {.5f, .5f, 1}, {1, 1, 1}, {540, 310, 200, 100}, {640, 310, 100, 100}},
        {"panel at nothing", {0, 0, 0}, {1, 1, 1}, {640, 360, 0, 0}, {640, 360, 0, 0}},
        {"child at half size, pivot in its centre", {1, 1, 1}, {.5f, .5f, 1}, {440, 260, 400, 200},
         {690, 310, 100, 100}},
    };
    for (const Case& c : cases) {
        // The scale is read from the object's transform, not from a field of the rect. Both scales
        // are written for every case, so none depends on the one before.
        panel.transform().localScale = c.panelScale;
        child.transform().localScale = c.childScale;
        ExpectRect(panelRect.ScreenRectOn(1280, 720), c.panel, c.what);
        ExpectRect(childRect.ScreenRectOn(1280, 720), c.child, c.what);
    }
    // The point is the very corner of the rect, which would count as inside if the rect had any
    // size.
    EXPECT_FALSE((ScreenRect{640, 360, 0, 0}.Contains({640, 360}))) << "an empty rect takes no pointer";
}

TEST(RectTransformTest, ContainsIncludesTheEdgesOnly) {
    const ScreenRect r{10, 20, 30, 40};
    // All four edges belong to the rect: it runs from 10 to 10 + 30 = 40 across and from 20 to 20
    // + 40 = 60 up.
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({40, 60}));
    EXPECT_TRUE(r.Contains(r.Center()));
    // A tenth of a pixel beyond the left or the top edge is already outside.
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_FALSE(r.Contains({20, 60.1f}));
}

}  // namespace
