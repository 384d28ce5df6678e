// Pointers the UI takes: kept from world ray casts for their whole life (also when the widget
// cannot be used), the mouse next to the fingers without double clicks, and the pass done
// before Update whatever order the systems were added in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiRig.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

namespace {

using namespace ui_test;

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

TEST(UiPointerTakenTest, APointerThatWentDownOverTheUiIsKeptFromTheWorldForItsWholeLife) {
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

TEST(UiPointerTakenTest, WidgetsThatCannotBeUsedStillKeepPointersFromTheWorld) {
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

TEST(UiPointerTakenTest, TheMouseClicksOnceWhetherItIsRealOrDrivenByAFinger) {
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

TEST(UiPointerTakenTest, ThePassIsDoneBeforeUpdateWhateverTheOrderOfTheSystems) {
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

}  // namespace
