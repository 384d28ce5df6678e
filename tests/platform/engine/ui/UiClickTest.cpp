// The UI pointer pass with buttons: clicks, presses that leave the widget, the top-most widget
// winning, several fingers, and the test driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiRig.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using namespace ui_test;

// Feeds touches into a UiRig and counts, by button name, which onClick listeners run. The tests
// build a fresh rig, hook buttons to a Clicks counter, queue presses, moves and releases on the
// rig's input, and run frames so the UI pass can turn them into clicks. The counts are read after
// those frames, as a queued touch does nothing by itself. Later tests vary who is on top, how many
// fingers are down, and whether the test driver agrees to click.
TEST(UiClickTest, ATapOnAButtonRunsItsListenerOnce) {
    UiRig rig;
    Clicks clicks;
    clicks.Watch(rig.Add<Button>("A", kA));
    rig.Tap(1, kA.Center());
    // Extra idle frames after the tap, so that a click delivered twice would show up as a count of
    // 2.
    rig.Frames(3);
    EXPECT_EQ(clicks.count["A"], 1);
}

// A finger path: press at the first point, move through the rest, release at the last.
TEST(UiClickTest, AClickNeedsTheReleaseOverThePressedWidget) {
    struct Case {
        const char* what;
        std::vector<Vector2> path;
        int a, b;
    };
    const Vector2 a = kA.Center(), b = kB.Center();
    // A point inside A but one unit short of its right side and one unit above its y: a long slide
    // that never leaves the widget.
    const Vector2 aEdge{kA.x + kA.width - 1, kA.y + 1};
    const Case cases[] = {
        {"press and release on A", {a, a}, 1, 0},
        {"slide within A", {a, aEdge}, 1, 0},
        {"press on A, release on B", {a, b}, 0, 0},
        {"press on A, release on nothing", {a, kNowhere}, 0, 0},
        {"off A and back before the release", {a, kNowhere, b, a}, 1, 0},
        {"press on nothing, release on A", {kNowhere, a}, 0, 0},
    };
    for (const Case& c : cases) {
        UiRig rig;
        Clicks clicks;
        clicks.Watch(rig.Add<Button>("A", kA));
        clicks.Watch(rig.Add<Button>("B", kB));
        rig.input.PressTouch(1, c.path.front());
        // A frame per path point lets the pass see each position. Off A and back relies on it: the
        // finger must be seen at kNowhere and over B before it returns to A.
        rig.Frames();
        for (size_t i = 1; i < c.path.size(); ++i) {
            rig.input.MoveTouch(1, c.path[i]);
            rig.Frames();
        }
        // The release carries no position and counts where the last move left the finger. For {a,
        // b} that is B, so neither button clicks: A lost the finger and B was never pressed.
        rig.input.ReleaseTouch(1);
        rig.Frames(2);
        EXPECT_EQ(clicks.count["A"], c.a) << c.what;
        EXPECT_EQ(clicks.count["B"], c.b) << c.what;
    }
}

TEST(UiClickTest, TheTopMostWidgetTakesThePress) {
    // "under" and "over" overlap at kA's centre; each case arranges who is on top.
    enum Layout {
        LaterSibling,
        EarlierSiblingMovedLast,
        ChildOverParent,
        HigherCanvasCreatedFirst,
        EqualCanvasesLaterWins,
        OverIsInactive,
        OverIgnoresRays,
        OverCanvasDisabled,
        LabelOfUnder,
    };
    struct Case {
        const char* what;
        Layout layout;
        // Name of the button that must get the click, used as the key into clicks.count.
        const char* expected;
    };
    const Case cases[] = {
        {"later sibling is on top", LaterSibling, "over"},
        {"sibling order can be changed", EarlierSiblingMovedLast, "under"},
        {"a child is drawn over its parent", ChildOverParent, "over"},
        {"higher sorting order wins over creation order", HigherCanvasCreatedFirst, "under"},
        {"equal sorting orders: the later canvas", EqualCanvasesLaterWins, "over"},
        {"an inactive widget takes nothing", OverIsInactive, "under"},
        {"an image that ignores rays lets them through", OverIgnoresRays, "under"},
        {"a disabled canvas takes nothing", OverCanvasDisabled, "under"},
        {"a label hands the press to its button", LabelOfUnder, "under"},
    };
    for (const Case& c : cases) {
        UiRig rig;
        Clicks clicks;
        SceneObject* underCanvas = rig.canvas;
        SceneObject* overCanvas = rig.canvas;
        if (c.layout == HigherCanvasCreatedFirst) {
            // The first canvas gets order 5 against 0 for the second, so "under" wins although its
            // canvas is older.
            rig.canvas->GetComponent<Canvas>()->sortingOrder = 5;
            overCanvas = &rig.AddCanvas("second", 0);
        } else if (c.layout == EqualCanvasesLaterWins || c.layout == OverCanvasDisabled) {
            // Without the disabling further down, "over" would win here as the later canvas; that
            // makes the disabled case meaningful.
            overCanvas = &rig.AddCanvas("second", 0);
        }
        Button& under = rig.Add<Button>("under", kA, underCanvas);
        SceneObject* overParent = c.layout == ChildOverParent ? &under.gameObject() : overCanvas;
        // Over kA's centre; a child is placed inside its parent's rect.
        const bool child = c.layout == ChildOverParent;
        // Rects are relative to the parent. As a child of "under" the button sits at (50, 20); on
        // a canvas the same screen spot needs kA's origin added.
        const ScreenRect overRect{child ? 50.0f : kA.x + 50, child ? 20.0f : kA.y + 20, 60, 60};
        Button& over = rig.Add<Button>("over", overRect, overParent);
        clicks.Watch(under);
        clicks.Watch(over);
        // With two siblings, index 1 is the last place, so "under" is now drawn after "over".
        if (c.layout == EarlierSiblingMovedLast) under.transform().SetSiblingIndex(1);
        if (c.layout == OverIsInactive) over.gameObject().SetActive(false);
        if (c.layout == OverIgnoresRays) over.GetComponent<Image>()->raycastTarget = false;
        if (c.layout == OverCanvasDisabled) overCanvas->GetComponent<Canvas>()->SetEnabled(false);
        // "over" is switched off so that the label is the front-most thing at the centre. The
        // label has no Button, so the press has to travel up to its parent.
        if (c.layout == LabelOfUnder) {
            over.gameObject().SetActive(false);
            SceneObject& label = rig.rt.CreateObject("label", &under.transform());
            PlaceAt(label, {kA.x + 10, kA.y + 10, 180, 80});
            label.AddComponent<Text>().text = "Start";
        }
        rig.Tap(1, kA.Center());
        EXPECT_EQ(clicks.count[c.expected], 1) << c.what;
        // The sum proves that the losing button got nothing, which the line before does not check.
        EXPECT_EQ(clicks.count["under"] + clicks.count["over"], 1) << c.what;
    }
}

TEST(UiClickTest, TwoFingersOperateTwoButtonsIndependently) {
    UiRig rig;
    Clicks clicks;
    clicks.Watch(rig.Add<Button>("A", kA));
    clicks.Watch(rig.Add<Button>("B", kB));
    rig.input.PressTouch(1, kA.Center());
    rig.input.PressTouch(2, kB.Center());
    rig.Frames();
    // The second finger lifts first while the first stays down: B must click now, and A must not
    // click until its own finger lifts.
    rig.input.ReleaseTouch(2);
    rig.Frames();
    EXPECT_EQ(clicks.count["A"], 0);
    EXPECT_EQ(clicks.count["B"], 1);
    EXPECT_TRUE(Input::IsPointerOverUI(1));
    EXPECT_TRUE(Input::IsPointerOverUI(2));  // its end frame
    rig.input.ReleaseTouch(1);
    rig.Frames(2);
    EXPECT_EQ(clicks.count["A"], 1);
    EXPECT_EQ(clicks.count["B"], 1);
    // Once the end frames have passed, no pointer record may be left behind for either finger.
    EXPECT_EQ(rig.ui.PointerCount(), 0u);
}

TEST(UiClickTest, TheTestDriverClicksOnlyWhatALearnerCouldReach) {
    UiRig rig;
    // The driver presses through the rig's own input, so its clicks take the same pass as the
    // touches in the other tests.
    UiTestDriver driver(rig.input);
    Clicks clicks;
    Button& a = rig.Add<Button>("A", kA);
    Button& b = rig.Add<Button>("B", kB);
    clicks.Watch(a);
    clicks.Watch(b);
    // The count is checked straight after the call, so Click has to run the frames that deliver
    // the click before it returns.
    EXPECT_TRUE(driver.Click(rig.rt, a));
    EXPECT_EQ(clicks.count["A"], 1);

    Button& cover = rig.Add<Button>("cover", kB);  // on top of B
    clicks.Watch(cover);
    EXPECT_FALSE(UiTestDriver::IsReachable(b));
    // A refused click must press nothing at all; the zero count for "cover" below shows the driver
    // did not hit the widget in front instead.
    EXPECT_FALSE(driver.Click(rig.rt, b));
    cover.gameObject().SetActive(false);
    EXPECT_TRUE(driver.Click(rig.rt, b));
    a.gameObject().SetActive(false);
    EXPECT_FALSE(driver.Click(rig.rt, a));
    // Lets any touch left over from the refused clicks come through before the counts are
    // compared.
    rig.Frames(2);
    EXPECT_EQ(clicks.count["A"], 1);
    EXPECT_EQ(clicks.count["B"], 1);
    EXPECT_EQ(clicks.count["cover"], 0);

    // A button inside B over its centre takes B's press; B's picture still holds the target.
    Button& inner = rig.Add<Button>("inner", {50, 0, 100, 100}, &b.gameObject());
    clicks.Watch(inner);
    EXPECT_FALSE(UiTestDriver::IsReachable(b));
    EXPECT_TRUE(UiTestDriver::IsReachable(*b.GetComponent<Image>()));
    EXPECT_TRUE(driver.Click(rig.rt, inner));
    EXPECT_EQ(clicks.count["inner"], 1);
    // B keeps its earlier count: a click taken by the inner button is not passed on to the button
    // around it.
    EXPECT_EQ(clicks.count["B"], 1);
}

}  // namespace
