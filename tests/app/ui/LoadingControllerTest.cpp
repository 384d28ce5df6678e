// A scene's loading panel and the progress bar of its configuration requests.
#include <gtest/gtest.h>

#include "app/ui/LoadingController.h"
#include "tests/app/ui/NavigationTestHost.h"

using testing_support::NavigationTestHost;

namespace {

// Builds a loading panel, a progress bar with its image and the LoadingController that drives
// them, and checks what is visible and how full the bar is. The controller takes the count of
// successful requests and compares it with the expected total. Tests wire the rig, run a frame so
// that the controller starts, and then call it. The last test follows the static Instance across a
// scene change.
struct LoadingRig {
    explicit LoadingRig(engine::Runtime& rt, int total) {
        engine::SceneObject& root = rt.CreateObject("Loading");
        panel = &rt.CreateObject("LoadingPanel", &root.transform());
        bar = &rt.CreateObject("LoadingBar", &root.transform());
        image = &bar->AddComponent<engine::Image>();
        image->fillAmount = 0;
        controller = &root.AddComponent<LoadingController>();
        // Wired before the first frame, because the controller hides this panel when it starts.
        controller->loadingPanel = panel;
        controller->LoadingBarWebRequestObject = bar;
        controller->loadingBarImage = image;
        controller->totalRequestCount = total;
    }
    engine::SceneObject* panel;
    engine::SceneObject* bar;
    engine::Image* image;
    LoadingController* controller;
};

TEST(LoadingControllerTest, BarFillsWithTheSuccessfulRequestsAndHidesWhenAllSucceeded) {
    struct Case {
        int total;
        int success;
        float fill;
        bool barShown;
    };
    // The fill is success / total, held at 1: 5 of 3 would be 1.67 and shows as full. The bar
    // hides on equality, so it stays visible for 5 of 3. A total of 0 counts as complete instead
    // of dividing by zero.
    const Case cases[] = {
        {4, 0, 0.0f, true}, {4, 1, 0.25f, true}, {4, 3, 0.75f, true}, {4, 4, 1.0f, false},
        {3, 2, 2.0f / 3.0f, true}, {3, 5, 1.0f, true},  // more than expected: full, not equal
        {0, 0, 1.0f, false},  // nothing to wait for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.success << " of " << c.total);
        NavigationTestHost host(false);
        LoadingRig rig(host.rt, c.total);
        host.Frames(1);
        rig.controller->SetSuccessRequestCount(c.success);
        EXPECT_EQ(rig.controller->successRequestCount(), c.success);
        EXPECT_FLOAT_EQ(rig.image->fillAmount, c.fill);
        EXPECT_EQ(rig.bar->activeSelf(), c.barShown);
    }
}

TEST(LoadingControllerTest, WithoutAnImageTheBarStillHidesOnceComplete) {
    NavigationTestHost host(false);
    LoadingRig rig(host.rt, 2);
    rig.controller->loadingBarImage = nullptr;
    host.Frames(1);
    rig.controller->SetSuccessRequestCount(1);
    EXPECT_TRUE(rig.bar->activeSelf());
    // The bar object hides on the count alone, even with no image to fill.
    rig.controller->SetSuccessRequestCount(2);
    EXPECT_FALSE(rig.bar->activeSelf());
}

TEST(LoadingControllerTest, HidesItsPanelWhenItStartsAndTogglesBoth) {
    NavigationTestHost host(false);
    LoadingRig rig(host.rt, 2);
    // The panel remains visible until the controller's first frame.
    EXPECT_TRUE(rig.panel->activeSelf());
    host.Frames(1);
    EXPECT_FALSE(rig.panel->activeSelf());
    rig.controller->ToggleLoadingPanel(true);
    EXPECT_TRUE(rig.panel->activeSelf());
    rig.controller->ToggleLoadingBarPanel(false);
    EXPECT_FALSE(rig.bar->activeSelf());
    rig.controller->ToggleLoadingBarPanel(true);
    EXPECT_TRUE(rig.bar->activeSelf());
}

TEST(LoadingControllerTest, OnePerSceneAndTheNextScenesControllerTakesOver) {
    NavigationTestHost host;
    NavigationController::LoadScene("intro");
    host.Frames(1);
    LoadingRig first(host.rt, 1);
    LoadingRig second(host.rt, 1);
    // Whichever controller comes first keeps the place; the second one removes its whole object,
    // panel and bar included, by the end of this frame.
    host.Frames(1);
    EXPECT_EQ(LoadingController::Instance.Get(), first.controller);
    EXPECT_EQ(host.rt.FindObjectsOfType<LoadingController>().size(), 1u) << "the second removed its object";

    NavigationController::LoadScene("dashboard");
    host.Frames(1);
    // The reference must read as null once its object is destroyed. Otherwise the next scene's
    // controller would take itself for a duplicate.
    EXPECT_EQ(LoadingController::Instance.Get(), nullptr) << "gone with its scene";
    LoadingRig next(host.rt, 3);
    host.Frames(1);
    EXPECT_EQ(LoadingController::Instance.Get(), next.controller);
}

}  // namespace
