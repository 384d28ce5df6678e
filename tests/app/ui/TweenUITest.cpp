// Tweens of popups and panels between two reference transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ui/TweenUI.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Steps a TweenUI in fixed frames of 0.05 s and compares the panel's transform, colours and active
// flag with values worked out by hand. The fixture tweens between two reference transforms, taking
// 1 s in and 0.5 s out, so n frames give a progress of n/20 on the way in and n/10 on the way out.
// Most tests run one frame first so that the component has started, then call TweenIn or TweenOut
// and step on. The elapsed time t is shared by both directions, which matters when one tween
// follows another.
constexpr double kFrame = 0.05;

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

class TweenUITest : public ::testing::Test {
  protected:
    void SetUp() override {
        startRef = &rt.CreateObject("Start").transform();
        endRef = &rt.CreateObject("End").transform();
        startRef->localPosition = {0, 0, 0};
        // With the start at the origin, a position at progress c is simply c times this vector.
        endRef->localPosition = {10, -4, 2};
        endRef->localScale = {2, 3, 1};
        panel = &rt.CreateObject("Panel");
        tween = &panel->AddComponent<TweenUI>();
        tween->start = startRef;
        tween->end = endRef;
        tween->durationIn = 1.0f;
        tween->durationOut = 0.5f;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kFrame);
    }

    engine::Runtime rt;
    engine::Transform* startRef = nullptr;
    engine::Transform* endRef = nullptr;
    engine::SceneObject* panel = nullptr;
    TweenUI* tween = nullptr;
};

TEST_F(TweenUITest, InMovesAndScalesFromStartToEndThenOutReturnsAndHides) {
    tween->tweenPosition = tween->tweenScale = true;
    Frames(1);
    // Hidden after the component has started, so that TweenIn has to bring the object back.
    panel->SetActive(false);
    tween->TweenIn();
    EXPECT_TRUE(panel->activeSelf()) << "shown at once";
    // 4 x 0.05 = 0.2 of the way: position 0.2 x (10, -4, 2) = (2, -0.8, 0.4), scale 1 + 0.2 x (1,
    // 2, 0) = (1.2, 1.4, 1).
    Frames(4);
    EXPECT_NEAR(tween->t, 0.2f, 1e-5);
    ExpectNear(panel->transform().position(), {2, -0.8f, 0.4f}, "position at 0.2");
    ExpectNear(panel->transform().localScale, {1.2f, 1.4f, 1}, "scale at 0.2");
    // Twenty frames would land on 1.0, where rounding of the summed steps could fall on either
    // side; the 21st is clearly past the end.
    Frames(17);  // t = 1.05 > 1: the start state again
    EXPECT_FALSE(tween->isTween);
    EXPECT_EQ(tween->t, 0);
    ExpectNear(panel->transform().position(), {10, -4, 2}, "at the end");
    EXPECT_TRUE(panel->activeSelf()) << "a tween-in leaves the object shown";

    tween->TweenOut();
    Frames(5);  // 0.25 of 0.5
    ExpectNear(panel->transform().position(), {5, -2, 1}, "half way back");
    // Eleven frames in all make 0.55 s, past the 0.5 s of the tween-out.
    Frames(6);
    EXPECT_FALSE(tween->isTween);
    ExpectNear(panel->transform().position(), {0, 0, 0}, "back at the start");
    EXPECT_FALSE(panel->activeSelf()) << "a tween-out ends hidden";
}

TEST_F(TweenUITest, ATweenStartedDuringAnotherContinuesFromItsElapsedTime) {
    tween->tweenPosition = true;
    Frames(1);
    tween->TweenIn();
    Frames(6);  // t = 0.3 of the tween-in
    tween->TweenOut();
    EXPECT_NEAR(tween->t, 0.3f, 1e-5) << "not reset";
    // The kept 0.3 s counts against the shorter duration: 0.35 / 0.5 = 0.7 of the way back, so x =
    // 10 - 7 = 3.
    Frames(1);  // t = 0.35 of a 0.5 s tween-out from end to start
    ExpectNear(panel->transform().position(), Vector3{10, -4, 2} + Vector3{-10, 4, -2} * 0.7f, "out at 0.7");
    Frames(4);  // t = 0.55 > 0.5
    EXPECT_FALSE(tween->isTween);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TweenUITest, CurvesShapeTheProgress) {
    tween->tweenPosition = true;
    tween->curveIn = AnimationCurve::EaseInOut(0, 0, 1, 1);
    Frames(1);
    tween->TweenIn();
    // 3 x 0.0625 - 2 x 0.015625 = 0.15625, so x is 1.5625 where a straight line would give 2.5.
    Frames(5);  // p = 0.25: 3p^2 - 2p^3
    EXPECT_NEAR(panel->transform().position().x, 10 * 0.15625f, 1e-4);
    // A curve over the straight line overshoots the end within the tween.
    tween->curveOut = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    // The tween-in is still running at 0.25 s and TweenOut keeps the elapsed time, so it is set
    // back by hand to make five frames exactly half of 0.5 s.
    tween->t = 0;
    tween->TweenOut();
    Frames(5);  // p = 0.5
    // At half time the curve's middle key gives 1.5, so x = 10 - 15 = -5, beyond the start
    // reference at 0.
    ExpectNear(panel->transform().position(), Vector3{10, -4, 2} + Vector3{-10, 4, -2} * 1.5f, "overshoot");
}

TEST_F(TweenUITest, RotationBlendsTheFourComponentsLinearly) {
    tween->tweenRotation = true;
    endRef->SetRotation(Quaternion::Euler({0, 90, 0}));
    Frames(1);
    tween->TweenIn();
    Frames(5);  // c = 0.25
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = endRef->rotation();
    // For 90 degrees about y, b is about (0, 0.707, 0, 0.707), so the blend has y = 0.177 and w =
    // 0.927. Its length is 0.943, hence the division by n below.
    Quaternion blend{a.x + (b.x - a.x) * 0.25f, a.y + (b.y - a.y) * 0.25f, a.z + (b.z - a.z) * 0.25f,
                     a.w + (b.w - a.w) * 0.25f};
    const float n = std::sqrt(blend.x * blend.x + blend.y * blend.y + blend.z * blend.z + blend.w * blend.w);
    const Quaternion r = panel->transform().rotation();
    // The transform keeps unit rotations; the direction is the straight blend, not a slerp.
    EXPECT_NEAR(r.y, blend.y / n, 1e-4);
    EXPECT_NEAR(r.w, blend.w / n, 1e-4);
    // acos(b.w) is the half angle, 45 degrees; a quarter of it gives sin(11.25) = 0.195, against
    // 0.187 for the normalised blend. The gap of about 0.008 is well above the 1e-3 asked for.
    const float slerpY = std::sin(0.25f * std::acos(b.w));  // slerp from identity about y
    EXPECT_GT(std::fabs(r.y - slerpY), 1e-3);
}

TEST_F(TweenUITest, PopModeScalesByTheCurveValueAndTurnsTheOtherSwitchesOff) {
    tween->tweenPop = true;
    // Switched on against pop mode, so that the first frame has something to turn off.
    tween->tweenPosition = tween->tweenScale = tween->tweenRotation = tween->tweenAlpha = true;
    // Pop mode uses the curve's value itself as the scale, so the way out needs a falling curve:
    // at 0.1 / 0.5 = 0.2 it gives 0.8.
    tween->curveOut = AnimationCurve::Linear(0, 1, 1, 0);
    panel->transform().localPosition = {3, 3, 3};
    Frames(1);
    EXPECT_FALSE(tween->tweenPosition || tween->tweenScale || tween->tweenRotation || tween->tweenAlpha);
    // The start also replaces both references with the panel's own transform, so the fixture's
    // Start and End no longer play a part.
    EXPECT_EQ(tween->start.Get(), &panel->transform());
    EXPECT_EQ(tween->end.Get(), &panel->transform());
    tween->TweenIn();
    Frames(6);
    ExpectNear(panel->transform().localScale, {0.3f, 0.3f, 0.3f}, "pop in at 0.3");
    ExpectNear(panel->transform().position(), {3, 3, 3}, "does not move");
    // With the six frames above this makes 21, which ends the tween-in; otherwise the tween-out
    // would go on from its elapsed time.
    Frames(15);
    tween->TweenOut();
    Frames(2);
    ExpectNear(panel->transform().localScale, {0.8f, 0.8f, 0.8f}, "pop out at 0.2 of 0.5");
    Frames(9);
    EXPECT_FALSE(tween->isTween);
    EXPECT_TRUE(panel->activeSelf()) << "pop mode stays shown after a tween-out";
    ExpectNear(panel->transform().localScale, {0, 0, 0}, "shrunk to nothing");
}

TEST_F(TweenUITest, ToggleAndFadeReachEveryWidgetBelow) {
    auto& bg = panel->AddComponent<engine::Image>();
    engine::SceneObject& child = rt.CreateObject("Child", &panel->transform());
    auto& icon = child.AddComponent<engine::Image>();
    auto& button = child.AddComponent<engine::Button>();
    // The caption sits two levels down on an inactive object, the hardest widget for the two calls
    // to reach.
    engine::SceneObject& hidden = rt.CreateObject("Hidden", &child.transform());
    auto& caption = hidden.AddComponent<engine::Text>();
    hidden.SetActive(false);
    tween->backgroundImage = &bg;
    tween->backgroundAlpha = 0.8f;
    Frames(1);

    tween->toggleUI(false);
    EXPECT_FALSE(bg.enabled());
    EXPECT_FALSE(icon.enabled());
    EXPECT_FALSE(button.enabled());
    EXPECT_FALSE(caption.enabled()) << "inactive objects below are reached too";
    tween->toggleUI(true);
    EXPECT_TRUE(bg.enabled() && icon.enabled() && button.enabled() && caption.enabled());

    // The background image goes to backgroundAlpha, 0.8, while the other widgets take the 0.25
    // passed in.
    tween->fadeAlpha(0.25f);
    EXPECT_FLOAT_EQ(bg.color.a, 0.8f);
    EXPECT_FLOAT_EQ(icon.color.a, 0.25f);
    EXPECT_FLOAT_EQ(caption.color.a, 0.25f);
}

TEST_F(TweenUITest, AlphaSwitchFadesAlongTheCurve) {
    auto& icon = panel->AddComponent<engine::Image>();
    tween->tweenAlpha = true;
    Frames(1);
    tween->TweenIn();
    // 8 x 0.05 = 0.4 of the 1 s tween-in, and the default curve is straight, so alpha is 0.4 too.
    Frames(8);
    EXPECT_NEAR(icon.color.a, 0.4f, 1e-4);
}

TEST_F(TweenUITest, ATweenAskedForBeforeTheFirstFrameIsKept) {
    panel->SetActive(false);
    tween->tweenPosition = true;
    tween->TweenIn();  // the object wakes now and starts with the next frame
    // x = 2 is a progress of 0.2, so all four frames counted and the component's start did not
    // wipe the request.
    Frames(4);
    EXPECT_TRUE(tween->isTween);
    EXPECT_NEAR(panel->transform().position().x, 2, 1e-4);
}

}  // namespace
