// The grid's poses: bird's-eye and normal view at the batch's x and z, the screen fades that go
// with them, the intro zoom-in, the game-over zoom-out, and the camera switch.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/batches/GridTransition.h"
#include "app/core/batches/camManager.h"
#include "app/core/notes/NotefallController.h"
#include "app/play/TouchObj.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"

namespace {

using engine::Vector3;

// The fixture puts a GridTransition on a grid beside a controller, touch input, screen mesh and
// game-over popup, then drives it in frames of 1/60 second. SetUp sets the tuning values, runs one
// frame so the components start, and clears the intro flag, so a test begins with the grid at rest
// and switches on the mode it needs. The results are read back as the grid's local position and
// the alpha of the screen material. The last test uses a runtime of its own for the camera switch.
class GridTransitionTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    // Declared first because the references below are initialised from it, in the order of
    // declaration.
    engine::Runtime rt;
    engine::TweenSystem tweens;
    engine::SceneObject& host = rt.CreateObject("Notefall");
    NotefallController& ctl = host.AddComponent<NotefallController>();
    TouchObj& touch = host.AddComponent<TouchObj>();
    engine::SceneObject& grid = rt.CreateObject("Grid");
    GridTransition& view = grid.AddComponent<GridTransition>();
    engine::SceneObject& screen = rt.CreateObject("Video screen");
    engine::MeshRenderer& screenRenderer = screen.AddComponent<engine::MeshRenderer>();
    engine::SceneObject& popup = rt.CreateObject("Game over");

    GridTransitionTest() { rt.AddSystem(&tweens); }
    // Members are destroyed in reverse order, so tweens goes before rt; taking it off here keeps
    // the runtime from holding a dead system.
    ~GridTransitionTest() override { rt.RemoveSystem(&tweens); }

    void SetUp() override {
        auto material = std::make_shared<engine::Material>("screen");
        // Alpha 0.5 is neither the 1 of the bird's-eye view nor the 0.25 of the normal view, so a
        // reading of 0.5 later means that no fade has run.
        material->SetColor(GridTransition::kScreenColour, engine::Color{1, 1, 1, 0.5f});
        screenRenderer.SetMaterial(material);
        popup.SetActive(false);
        view.youtubeMesh = &screenRenderer;
        view.gameOverPopUp = &popup;
        view.birdViewPos = {0, 0.08f, 0};
        view.birdViewRot = {-12, 0, 0};
        view.currentRot = {0, 0, 0};
        view.speed = 4;
        view.rotSpeed = 0.2f;
        view.introSpeed = 1.5f;
        view.zoomInLength = 0.3f;
        view.zoomOutLength = 1.2f;
        view.zoomOutSpeed = 0.6f;
        ctl.xPos = 0.2;
        ctl.zPos = 0.45;
        Frames(1);  // components start: the intro zoom is on
        ASSERT_TRUE(view.isIntro);
        view.isIntro = false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kFrame);
    }
    float ScreenAlpha() const { return screenRenderer.material()->GetColor(GridTransition::kScreenColour).a; }
    Vector3 Pos() const { return grid.transform().localPosition; }
};

TEST_F(GridTransitionTest, OutOfPlayTheGridIsNotFollowed) {
    // The flag alone must move nothing while ingame is not set.
    view.isBirdView = true;
    Frames(30);
    EXPECT_EQ(Pos().x, 0);
    EXPECT_EQ(Pos().y, 0);
    EXPECT_EQ(ScreenAlpha(), 0.5f);
}

TEST_F(GridTransitionTest, BirdsEyeLiftsAndTiltsTheGridAndShowsTheScreen) {
    engine::LogCapture log;
    view.ingame = true;
    view.isBirdView = true;
    Frames(60);
    EXPECT_NEAR(Pos().x, 0.2f, 1e-4);
    EXPECT_NEAR(Pos().y, 0.08f, 1e-4);
    EXPECT_NEAR(Pos().z, 0.45f, 1e-4);
    // The far end of the grid comes up towards the camera.
    EXPECT_NEAR(grid.transform().localEulerAngles().x, 348, 0.01);
    // A pitch of -12 degrees reads back as 348, and the forward vector then rises by sin 12°,
    // about 0.208.
    EXPECT_GT(grid.transform().forward().y, 0.2f);
    EXPECT_FLOAT_EQ(ScreenAlpha(), 1);
    EXPECT_TRUE(log.Contains("changing alpha to 150"));
    EXPECT_FALSE(log.Contains("changing alpha to 91"));

    // Emptied so that the check below sees only messages logged after the switch back.
    log.Clear();
    view.isBirdView = false;
    Frames(60);
    EXPECT_NEAR(Pos().x, 0.2f, 1e-4);
    EXPECT_NEAR(Pos().y, 0.01f, 1e-4);
    EXPECT_NEAR(Pos().z, 0.45f, 1e-4);
    EXPECT_NEAR(grid.transform().forward().y, 0, 1e-4);
    EXPECT_FLOAT_EQ(ScreenAlpha(), 0.25f);
    EXPECT_TRUE(log.Contains("changing alpha to 91"));
    EXPECT_EQ(view.defaultPos.y, 0.01f);
}

TEST_F(GridTransitionTest, PoseFollowsANewBatchAFewFramesLater) {
    view.ingame = true;
    // Settles at x 0.2 first, so the next move has a known start.
    Frames(60);
    ctl.xPos = -0.3;
    Frames(1);
    const float afterOne = Pos().x;
    EXPECT_LT(afterOne, 0.2f);
    EXPECT_GT(afterOne, -0.3f);  // eased over speed frames, not a jump
    Frames(60);
    EXPECT_NEAR(Pos().x, -0.3f, 1e-4);
}

TEST_F(GridTransitionTest, TouchHoldsTheNormalViewWhereItIs) {
    view.ingame = true;
    // Set before any follow frame, so the grid is still at the origin and must stay there.
    touch.isTouched = true;
    Frames(30);
    EXPECT_EQ(Pos().x, 0);
    EXPECT_EQ(Pos().y, 0);
    EXPECT_EQ(ScreenAlpha(), 0.5f);
    touch.isTouched = false;
    Frames(60);
    EXPECT_NEAR(Pos().x, 0.2f, 1e-4);
}

TEST_F(GridTransitionTest, IntroZoomsInAtItsSpeed) {
    view.FarPoint();
    EXPECT_EQ(Pos().z, 5);
    view.isIntro = true;
    Frames(60);
    // 60 frames at 1.5 units a second take z from 5 to 3.5.
    EXPECT_NEAR(Pos().z, 5 - 1.5, 1e-3);
    Frames(180);
    // The remaining 3.2 units need about 128 frames; the others show that z stops at zoomInLength.
    EXPECT_FLOAT_EQ(Pos().z, 0.3f);
    EXPECT_EQ(Pos().x, 0);
    EXPECT_FLOAT_EQ(view.currentPos.z, 0.3f);
}

TEST_F(GridTransitionTest, IntroAnimationIsOneStep) {
    view.FarPoint();
    grid.transform().localPosition.x = 0.1f;
    auto task = view.StartTask(view.IntroAnimation());
    // The first step runs inside StartTask, before any new frame: 1.5 / 60 = 0.025, so z is 4.975.
    EXPECT_NEAR(Pos().z, 5 - 1.5 * kFrame, 1e-5);
    EXPECT_EQ(Pos().x, 0.1f);
    EXPECT_TRUE(task.Running());
    Frames(1);
    EXPECT_FALSE(task.Running());
    EXPECT_NEAR(Pos().z, 5 - 1.5 * kFrame, 1e-5);  // the intro flag is off: no further zoom
}

TEST_F(GridTransitionTest, GameOverEndsTheFollowAndZoomsOut) {
    view.ingame = true;
    view.isBirdView = true;
    view.isIntro = true;
    Frames(30);
    popup.SetActive(true);
    // One frame with the popup active is enough to clear all three flags.
    Frames(1);
    EXPECT_FALSE(view.ingame);
    EXPECT_FALSE(view.isIntro);
    EXPECT_FALSE(view.isBirdView);
    Frames(10);  // the last pose tween ends
    const float z = Pos().z;
    Frames(30);
    EXPECT_NEAR(Pos().z - z, 0.6 * 0.5, 1e-3);  // zoomOutSpeed units a second towards 1.2
    Frames(200);
    EXPECT_FLOAT_EQ(Pos().z, 1.2f);
}

TEST(CamManagerTest, IntroThenGameCamera) {
    engine::Runtime rt;
    auto& game = rt.CreateObject("Main Camera").AddComponent<engine::Camera>();
    engine::SceneObject& introObj = rt.CreateObject("Intro Camera");
    // Starts inactive, so the intro call has to activate the object itself.
    introObj.SetActive(false);
    auto& intro = introObj.AddComponent<engine::Camera>();
    auto& cams = rt.CreateObject("cams").AddComponent<camManager>();
    cams.gameCamera = &game;
    cams.introCamera = &intro;

    cams.IntroCamAnim();
    EXPECT_FALSE(game.gameObject().activeSelf());
    EXPECT_TRUE(introObj.activeSelf());
    EXPECT_TRUE(intro.isActiveAndEnabled());

    cams.IngameCamera();
    EXPECT_TRUE(game.isActiveAndEnabled());
    EXPECT_FALSE(intro.enabled());
}

}  // namespace
