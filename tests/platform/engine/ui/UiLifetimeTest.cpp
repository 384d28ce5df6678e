// Widgets, canvases, scenes and systems going away while pointers are on them: no event
// reaches what is gone, and nothing is touched after it was freed (run under ASan).
#include <gtest/gtest.h>

#include <memory>

#include "UiRig.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace {

using namespace ui_test;

TEST(UiLifetimeTest, AWidgetThatGoesAwayWhilePressedGetsNoMoreEvents) {
    enum Action { DestroyWidget, DestroyCanvas, DeactivateWidget, DeactivateCanvas, DisableSlider, DestroySlider };
    struct Case {
        const char* what;
        Action action;
    };
    const Case cases[] = {
        {"widget destroyed", DestroyWidget},       {"canvas destroyed", DestroyCanvas},
        {"widget deactivated", DeactivateWidget},  {"canvas deactivated", DeactivateCanvas},
        {"slider disabled", DisableSlider},        {"slider component destroyed", DestroySlider},
    };
    for (const Case& c : cases) {
        UiRig rig;
        Slider& slider = rig.Add<Slider>("slider", kA);
        int ups = 0, changes = 0;
        slider.onPointerUp.AddListener([&] { ++ups; });
        slider.onValueChanged.AddListener([&](float) { ++changes; });
        rig.input.PressTouch(1, {110, 150});
        rig.Frames();
        ASSERT_EQ(changes, 1) << c.what;
        switch (c.action) {
            case DestroyWidget: rig.rt.Destroy(&slider.gameObject()); break;
            case DestroyCanvas: rig.rt.Destroy(rig.canvas); break;
            case DeactivateWidget: slider.gameObject().SetActive(false); break;
            case DeactivateCanvas: rig.canvas->SetActive(false); break;
            case DisableSlider: slider.SetEnabled(false); break;
            case DestroySlider: rig.rt.Destroy(&slider); break;
        }
        rig.Frames();  // destroys happen at the end of this frame
        // A new widget where the old one was does not inherit the press.
        int clicks = 0;
        rig.Add<Button>("newcomer", kA, &rig.AddCanvas("fresh", 0)).onClick.AddListener([&] { ++clicks; });
        rig.input.MoveTouch(1, {250, 150});
        rig.Frames();
        rig.input.ReleaseTouch(1);
        rig.Frames(2);
        EXPECT_EQ(ups, 0) << c.what;
        EXPECT_EQ(clicks, 0) << c.what;
        EXPECT_EQ(changes, 1) << c.what;  // the drag after the loss moved nothing
        EXPECT_EQ(rig.ui.PointerCount(), 0u) << c.what;
    }
}

TEST(UiLifetimeTest, AClickThatReplacesTheSceneAtOnceLeavesTheOtherFingersSafe) {
    UiRig rig;
    rig.rt.RegisterScene("menu", [](Scene&) {});
    int aClicks = 0, bClicks = 0;
    rig.Add<Button>("A", kA).onClick.AddListener([&] {
        ++aClicks;
        rig.rt.LoadSceneImmediate("menu");  // frees every widget now, mid-pass
    });
    Slider& b = rig.Add<Slider>("B", kB);
    b.onPointerUp.AddListener([&] { ++bClicks; });
    rig.input.PressTouch(1, kA.Center());
    rig.input.PressTouch(2, kB.Center());
    rig.Frames();
    rig.input.ReleaseTouch(1);
    rig.input.ReleaseTouch(2);
    rig.Frames(2);
    EXPECT_EQ(aClicks, 1);
    EXPECT_EQ(bClicks, 0);
    EXPECT_EQ(rig.rt.FindObjectOfType<Button>(), nullptr);
}

TEST(UiLifetimeTest, EitherSystemMayGoFirst) {
    {
        Runtime rt;
        auto input = std::make_unique<InputSystem>();
        UiEventSystem ui(*input);
        rt.AddSystem(input.get());
        input->PressTouch(1, {5, 5});
        rt.Frame(kDt);
        rt.RemoveSystem(input.get());
        input.reset();  // the UI system outlives its input
        rt.Frame(kDt);
    }
    {
        UiRig rig;
        rig.Add<Button>("A", kA);
        auto ui = std::make_unique<UiEventSystem>(rig.input);
        rig.rt.AddSystem(ui.get());
        rig.input.PressTouch(1, kA.Center());
        rig.Frames();
        EXPECT_TRUE(Input::IsPointerOverUI(1));
        // Two passes on one input agree; removing one leaves the other's view.
        rig.rt.RemoveSystem(ui.get());
        ui.reset();
        rig.Frames();
        EXPECT_TRUE(Input::IsPointerOverUI(1));
        EXPECT_TRUE(rig.ui.IsPointerOverUI(1));
    }
}

}  // namespace
