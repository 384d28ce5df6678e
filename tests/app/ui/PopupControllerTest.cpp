// The popup layer: loading panel, message window, timed popup and diagnostics text.
#include <gtest/gtest.h>

#include "app/scenes/PopupContent.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "tests/app/ui/NavigationTestHost.h"

using testing_support::NavigationTestHost;

namespace {

// Drives a PopupController built by scenes::AddPopupController inside a NavigationTestHost, and
// reads the results from the widgets it points to. SetUp runs one frame so that the controller has
// started before a test calls it. The timed tests note engine::Time::time, call ShowPopup and step
// frames with RunUntil, which stops at the first frame that reaches the wanted time. The loading
// panel, the window and the popup share one controller, so showing a message or a popup also hides
// the loading panel.
class PopupControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        popups = &scenes::AddPopupController();
        host.Frames(1);
    }
    // Runs frames until `seconds` of game time have passed since `from`.
    void RunUntil(double from, double seconds) {
        while (engine::Time::time - from < seconds - 1e-9) host.Frames(1);
    }
    engine::SceneObject& LoadingPanel() { return *popups->loadingPanel; }
    engine::SceneObject& Window() { return *popups->popupWindow; }
    TweenUI& Popup() { return *popups->popup; }

    NavigationTestHost host;
    PopupController* popups = nullptr;
};

TEST_F(PopupControllerTest, StartsWithPanelAndWindowHidden) {
    EXPECT_EQ(PopupController::instance.Get(), popups);
    EXPECT_FALSE(LoadingPanel().activeSelf());
    EXPECT_FALSE(Window().activeSelf());
    popups->ToggleLoadingPanel(true);
    EXPECT_TRUE(LoadingPanel().activeSelf());
    popups->ToggleLoadingPanel(false);
    EXPECT_FALSE(LoadingPanel().activeSelf());
}

TEST_F(PopupControllerTest, MessageWindowKeepsItsTextForAnEmptyMessage) {
    popups->ToggleLoadingPanel(true);
    popups->TogglePopupWindow(true, "No internet connection");
    EXPECT_FALSE(LoadingPanel().activeSelf()) << "the window replaces the loading panel";
    EXPECT_TRUE(Window().activeSelf());
    EXPECT_EQ(popups->popupWindowText->text, "No internet connection");

    // Closing hides the window and leaves its text, which the empty message below then shows
    // again.
    popups->ClosePopupWindow();
    EXPECT_FALSE(Window().activeSelf());
    EXPECT_EQ(popups->popupWindowText->text, "No internet connection");

    popups->TogglePopupWindow(true, "");
    EXPECT_TRUE(Window().activeSelf());
    EXPECT_EQ(popups->popupWindowText->text, "No internet connection");

    // The window's own close button.
    host.rt.Find("CloseButton")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(Window().activeSelf());
}

TEST_F(PopupControllerTest, PopupTweensInThenOutAfterTwoAndAHalfSeconds) {
    popups->ToggleLoadingPanel(true);
    // Taken before ShowPopup, so the times below count from the call itself.
    const double t0 = engine::Time::time;
    popups->ShowPopup("Saved");
    EXPECT_FALSE(LoadingPanel().activeSelf());
    EXPECT_EQ(popups->label->text, "Saved");
    EXPECT_TRUE(Popup().isTween);
    EXPECT_FALSE(Popup().isOut);
    RunUntil(t0, 1.0);
    EXPECT_FALSE(Popup().isTween) << "the tween-in has ended";
    EXPECT_NEAR(Popup().transform().localScale.x, 1, 1e-5) << "fully shown";
    // The checks at 2.45 s and at 2.5 s plus a sixtieth close in on the moment the popup turns to
    // its tween-out; the sixtieth leaves room for the frame that crosses 2.5 s.
    RunUntil(t0, 2.45);
    EXPECT_FALSE(Popup().isOut);
    RunUntil(t0, 2.5 + 1.0 / 60);
    EXPECT_TRUE(Popup().isOut);
    RunUntil(t0, 3.5);
    EXPECT_NEAR(Popup().transform().localScale.x, 0, 1e-5) << "shrunk away";
}

// The popups come at 0 s and 1 s, and both tween-outs stay scheduled: the first at 2.5 s, the
// second at 1 + 2.5 = 3.5 s.
TEST_F(PopupControllerTest, SecondPopupRestartsTheTweenInAndTheFirstTweenOutStillFires) {
    const double t0 = engine::Time::time;
    popups->ShowPopup("first");
    RunUntil(t0, 1.0);
    popups->ShowPopup("second");
    EXPECT_EQ(popups->label->text, "second");
    EXPECT_TRUE(Popup().isTween);
    EXPECT_FALSE(Popup().isOut);
    RunUntil(t0, 2.5 + 1.0 / 60);
    EXPECT_TRUE(Popup().isOut) << "the first popup's tween-out, at its own time";
    RunUntil(t0, 3.3);
    // isOut is already true from the first tween-out, so the second one shows in isTween: false at
    // 3.3 s, true again just after 3.5 s.
    EXPECT_FALSE(Popup().isTween);
    RunUntil(t0, 3.5 + 1.0 / 60);
    EXPECT_TRUE(Popup().isTween) << "the second popup's tween-out";
    EXPECT_TRUE(Popup().isOut);
    EXPECT_EQ(popups->label->text, "second");
}

TEST_F(PopupControllerTest, DebuggerAppendsLinesAndClears) {
    // Leaves just the heading, so the full text can be compared whatever was logged before.
    popups->tempClearDebugger();
    popups->Debugger("fetch ok");
    popups->Debugger("songs: 12");
    EXPECT_EQ(popups->debugger->text, ">> DEBUGGER:\nfetch ok\nsongs: 12");
    popups->tempClearDebugger();
    EXPECT_EQ(popups->debugger->text, ">> DEBUGGER:");
}

TEST_F(PopupControllerTest, SurvivesLoadsAndASecondRemovesItsSceneObject) {
    NavigationController::LoadScene("dashboard");
    host.Frames(1);
    EXPECT_EQ(PopupController::instance.Get(), popups);
    PopupController& second = scenes::AddPopupController();
    // Taken while the second controller's object still exists; its address is compared before the
    // frame that removes it.
    engine::SceneObject* secondObject = &second.gameObject();
    EXPECT_NE(secondObject, &popups->gameObject());
    // Both controllers exist until this frame, in which the newcomer gives way and the first stays
    // the instance.
    host.Frames(1);
    EXPECT_EQ(PopupController::instance.Get(), popups);
    EXPECT_EQ(host.rt.FindObjectsOfType<PopupController>().size(), 1u);
    EXPECT_EQ(host.rt.FindObjectsOfType<TweenUI>(true).size(), 1u) << "its widgets went with it";
    popups->ShowPopup("still here");
    EXPECT_EQ(popups->label->text, "still here");
}

}  // namespace
