// The UI pointer pass with buttons: clicks, presses that leave the widget, the top-most widget
// winning, widgets that cannot be used, pointers taken from the world, several fingers, the
// mouse, and the pass running before Update whatever the order of the systems.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UiRig.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using namespace ui_test;

constexpr ScreenRect kA{100, 100, 200, 100};
constexpr ScreenRect kB{400, 100, 200, 100};
constexpr Vector2 kNowhere{1000, 600};

struct Clicks {
    std::map<std::string, int> count;
    void Watch(Button& b) {
        count[b.name()];
        b.onClick.AddListener([this, name = b.name()] { ++count[name]; });
    }
};

TEST(UiClickTest, ATapOnAButtonRunsItsListenerOnce) {
    UiRig rig;
    Clicks clicks;
    clicks.Watch(rig.Add<Button>("A", kA));
    rig.Tap(1, kA.Center());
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
        rig.Frames();
        for (size_t i = 1; i < c.path.size(); ++i) {
            rig.input.MoveTouch(1, c.path[i]);
            rig.Frames();
        }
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
            rig.canvas->GetComponent<Canvas>()->sortingOrder = 5;
            overCanvas = &rig.AddCanvas("second", 0);
        } else if (c.layout == EqualCanvasesLaterWins || c.layout == OverCanvasDisabled) {
            overCanvas = &rig.AddCanvas("second", 0);
        }
        Button& under = rig.Add<Button>("under", kA, underCanvas);
        SceneObject* overParent = c.layout == ChildOverParent ? &under.gameObject() : overCanvas;
        // Over kA's centre; a child is placed inside its parent's rect.
        const bool child = c.layout == ChildOverParent;
        const ScreenRect overRect{child ? 50.0f : kA.x + 50, child ? 20.0f : kA.y + 20, 60, 60};
        Button& over = rig.Add<Button>("over", overRect, overParent);
        clicks.Watch(under);
        clicks.Watch(over);
        if (c.layout == EarlierSiblingMovedLast) under.transform().SetSiblingIndex(1);
        if (c.layout == OverIsInactive) over.gameObject().SetActive(false);
        if (c.layout == OverIgnoresRays) over.GetComponent<Image>()->raycastTarget = false;
        if (c.layout == OverCanvasDisabled) overCanvas->GetComponent<Canvas>()->SetEnabled(false);
        if (c.layout == LabelOfUnder) {
            over.gameObject().SetActive(false);
            SceneObject& label = rig.rt.CreateObject("label", &under.transform());
            PlaceAt(label, {kA.x + 10, kA.y + 10, 180, 80});
            label.AddComponent<Text>().text = "Start";
        }
        rig.Tap(1, kA.Center());
        EXPECT_EQ(clicks.count[c.expected], 1) << c.what;
        EXPECT_EQ(clicks.count["under"] + clicks.count["over"], 1) << c.what;
    }
}

// Game code as the on-screen piano does it: each touch the UI has not taken is cast into the
// world; hits are logged as "finger:collider".
class WorldProbe : public Component {
  public:
    std::vector<std::string> hits;
    std::vector<std::string> flags;  // per frame: fingers the UI has
    void Update() override {
        std::string line;
        for (const Touch& t : Input::touches()) {
            if (Input::IsPointerOverUI(t.fingerId)) {
                line += std::to_string(t.fingerId);
                continue;
            }
            const Camera* cam = GetComponent<Camera>();
            auto hit = PhysicsWorld::Current()->Raycast(
                cam->ScreenPointToRay({t.position.x, t.position.y, 0}));
            if (hit) hits.push_back(std::to_string(t.fingerId) + ":" + hit->collider->name());
        }
        flags.push_back(line);
    }
};

struct WorldRig : UiRig {
    PhysicsWorld physics;
    WorldProbe* probe = nullptr;
    WorldRig() {
        rt.AddSystem(&physics);
        // A wall filling the view in front of the camera.
        SceneObject& wall = rt.CreateObject("wall");
        wall.transform().localPosition = {0, 0, 5};
        wall.AddComponent<BoxCollider>().size = {100, 100, 1};
        SceneObject& eye = rt.CreateObject("eye");
        eye.AddComponent<Camera>();
        probe = &eye.AddComponent<WorldProbe>();
    }
};

TEST(UiClickTest, APointerThatWentDownOverTheUiIsKeptFromTheWorldForItsWholeLife) {
    WorldRig rig;
    Clicks clicks;
    clicks.Watch(rig.Add<Button>("A", kA));
    // Finger 1 goes down on the button and slides off it; finger 2 goes down on the world and
    // slides over the button: each stays where it went down.
    rig.input.PressTouch(1, kA.Center());
    rig.input.PressTouch(2, kNowhere);
    rig.Frames();
    rig.input.MoveTouch(1, kNowhere);
    rig.input.MoveTouch(2, kA.Center());
    rig.Frames();
    rig.input.ReleaseTouch(1);
    rig.input.ReleaseTouch(2);
    rig.Frames(2);
    const std::vector<std::string> flags = {"1", "1", "1", ""};
    EXPECT_EQ(rig.probe->flags, flags);
    const std::vector<std::string> hits = {"2:wall", "2:wall", "2:wall"};
    EXPECT_EQ(rig.probe->hits, hits);
    EXPECT_EQ(clicks.count["A"], 0);
    EXPECT_FALSE(Input::IsPointerOverUI(1));
}

TEST(UiClickTest, WidgetsThatCannotBeUsedStillKeepPointersFromTheWorld) {
    struct Case {
        const char* what;
        bool hasButton;
        bool interactable;
        bool buttonEnabled;
    };
    const Case cases[] = {
        {"button not interactable", true, false, true},
        {"button component disabled", true, true, false},
        {"a plain panel", false, true, true},
    };
    for (const Case& c : cases) {
        WorldRig rig;
        Clicks clicks;
        SceneObject& panel = rig.Panel("A", kA);
        if (c.hasButton) {
            Button& b = panel.AddComponent<Button>();
            b.interactable = c.interactable;
            b.SetEnabled(c.buttonEnabled);
            clicks.Watch(b);
        }
        rig.Tap(1, kA.Center());
        EXPECT_EQ(clicks.count["A"], 0) << c.what;
        EXPECT_TRUE(rig.probe->hits.empty()) << c.what;
        const std::vector<std::string> flags = {"1", "1"};
        EXPECT_EQ(rig.probe->flags, flags) << c.what;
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
    EXPECT_EQ(rig.ui.PointerCount(), 0u);
}

TEST(UiClickTest, TheMouseClicksOnceWhetherItIsRealOrDrivenByAFinger) {
    struct Case {
        const char* what;
        bool simulate;
        bool useFinger;
    };
    const Case cases[] = {
        {"finger with mouse simulation", true, true},
        {"finger without mouse simulation", false, true},
        {"real mouse with simulation on", true, false},
        {"real mouse without simulation", false, false},
    };
    for (const Case& c : cases) {
        UiRig rig;
        rig.input.SetSimulateMouseWithTouches(c.simulate);
        Clicks clicks;
        clicks.Watch(rig.Add<Button>("A", kA));
        if (c.useFinger) {
            rig.input.PressTouch(0, kA.Center());
            rig.input.ReleaseTouch(0);
        } else {
            rig.input.PressMouse(0, kA.Center());
            rig.input.ReleaseMouse(0);
        }
        rig.Frames();
        const bool mouseDown = c.simulate || !c.useFinger;
        EXPECT_EQ(Input::GetMouseButtonDown(0), mouseDown) << c.what;
        EXPECT_EQ(Input::IsPointerOverUI(Input::kMousePointerId), mouseDown) << c.what;
        rig.Frames();
        // Game code still sees the primary pointer come up, over the UI or not.
        EXPECT_EQ(Input::GetMouseButtonUp(0), mouseDown) << c.what;
        rig.Frames();
        EXPECT_EQ(clicks.count["A"], 1) << c.what;
    }
}

// Reads the flag in Update of the frame the finger goes down.
class FlagInUpdate : public Component {
  public:
    std::vector<bool> seen;
    void Update() override {
        if (Input::touchCount() > 0) seen.push_back(Input::IsPointerOverUI(Input::GetTouch(0).fingerId));
    }
};

TEST(UiClickTest, ThePassIsDoneBeforeUpdateWhateverTheOrderOfTheSystems) {
    for (int order = 0; order < 3; ++order) {
        Runtime rt;
        InputSystem input;
        UiEventSystem ui(input);
        if (order == 0) rt.AddSystem(&input), rt.AddSystem(&ui);
        if (order == 1) rt.AddSystem(&ui), rt.AddSystem(&input);
        if (order == 2) rt.AddSystem(&input);  // the pass is driven by the input system
        SceneObject& canvas = rt.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& a = rt.CreateObject("A", &canvas.transform());
        PlaceAt(a, kA);
        a.AddComponent<Image>();
        int clicks = 0;
        a.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
        auto& probe = rt.CreateObject("probe").AddComponent<FlagInUpdate>();
        input.PressTouch(3, kA.Center());
        input.ReleaseTouch(3);
        rt.Frame(kDt);
        rt.Frame(kDt);
        EXPECT_EQ(probe.seen, (std::vector<bool>{true, true})) << order;
        EXPECT_EQ(clicks, 1) << order;
    }
}

TEST(UiClickTest, TheTestDriverClicksOnlyWhatALearnerCouldReach) {
    UiRig rig;
    UiTestDriver driver(rig.input);
    Clicks clicks;
    Button& a = rig.Add<Button>("A", kA);
    Button& b = rig.Add<Button>("B", kB);
    clicks.Watch(a);
    clicks.Watch(b);
    EXPECT_TRUE(driver.Click(rig.rt, a));
    EXPECT_EQ(clicks.count["A"], 1);

    Button& cover = rig.Add<Button>("cover", kB);  // on top of B
    clicks.Watch(cover);
    EXPECT_FALSE(UiTestDriver::IsReachable(b));
    EXPECT_FALSE(driver.Click(rig.rt, b));
    cover.gameObject().SetActive(false);
    EXPECT_TRUE(driver.Click(rig.rt, b));
    a.gameObject().SetActive(false);
    EXPECT_FALSE(driver.Click(rig.rt, a));
    rig.Frames(2);
    EXPECT_EQ(clicks.count["A"], 1);
    EXPECT_EQ(clicks.count["B"], 1);
    EXPECT_EQ(clicks.count["cover"], 0);
}

}  // namespace
