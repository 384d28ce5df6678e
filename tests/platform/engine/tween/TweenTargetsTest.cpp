// What each kind of tween writes: image fill and alpha, a material's colour alpha (and nothing
// else of the colour), local rotation along both rotate modes, local scale and plain floats.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

// Gives each test a runtime with a tween system attached. The runtime gets a pointer to a member
// of the fixture, and that member, declared last, is destroyed before the runtime; TearDown
// therefore takes it out first.
class TweenTargetsTest : public ::testing::Test {
  protected:
    void SetUp() override { rt.AddSystem(&tweens); }
    void TearDown() override { rt.RemoveSystem(&tweens); }
    void RunFrames(int n, double dt) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }
    Runtime rt;
    TweenSystem tweens;
};

TEST_F(TweenTargetsTest, FillAmountRunsToTargetAndStaysInRange) {
    auto& image = rt.CreateObject("bar").AddComponent<Image>();
    image.fillAmount = 0;
    DOFillAmount(image, 1, 1).SetEase(Ease::Linear);
    rt.Frame(0.25);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    // Quarter seconds add up exactly in binary, so the fourth frame lands on the full second with
    // no rounding left over.
    RunFrames(3, 0.25);
    EXPECT_EQ(image.fillAmount, 1.0f);

    // An overshooting curve and a target outside 0..1 never push the fill past its range.
    DOFillAmount(image, 0.5f, 1).SetEase(Ease::InBack);
    // InBack first runs backwards. Going from 1 to 0.5, its value of -0.0877 at half time would
    // give 1 + 0.5 * 0.0877, about 1.044, if the fill weren't held to its range.
    float highest = 0;
    for (int i = 0; i < 10; ++i) {
        rt.Frame(0.1);
        highest = std::max(highest, image.fillAmount);
    }
    EXPECT_LE(highest, 1.0f);
    EXPECT_EQ(image.fillAmount, 0.5f);
    // With zero duration the next frame finishes the tween, and the target of 3 arrives as 1.
    DOFillAmount(image, 3, 0);
    rt.Frame(0.02);
    EXPECT_EQ(image.fillAmount, 1.0f);
}

TEST_F(TweenTargetsTest, ImageFadeChangesOnlyAlpha) {
    auto& image = rt.CreateObject("icon").AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1};
    DOFade(image, 0, 0.5f).SetEase(Ease::Linear);
    rt.Frame(0.25);
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    rt.Frame(0.25);
    // Compares the whole colour, so a fade that also touched red, green or blue would fail here.
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(TweenTargetsTest, MaterialFadeWorksOnTheNamedColourProperty) {
    struct Case {
        const char* property;
        float alpha;
    };
    // The two cases fade in opposite directions: 1 to 0 on one property and 0.25 to 0.75 on the
    // other. Both pass 0.5 at half time.
    for (Case c : {Case{"_Color", 0.0f}, Case{"Base_Color", 0.75f}}) {
        auto material = std::make_shared<Material>("keys");
        material->SetColor("_Color", {0.1f, 0.2f, 0.3f, 1});
        material->SetColor("Base_Color", {0.9f, 0.8f, 0.7f, 0.25f});
        // Snapshot of the property that isn't faded, taken before the tween starts; it must be
        // unchanged at the end.
        const Color other =
            material->GetColor(c.property == std::string("_Color") ? "Base_Color" : "_Color");
        // Read before the fade, since the expected middle and final colours are both worked out
        // from it.
        const Color start = material->GetColor(c.property);
        bool done = false;
        DOFade(material, c.property, c.alpha, 1).SetEase(Ease::Linear).OnComplete([&] {
            done = true;
        });
        RunFrames(2, 0.25);
        EXPECT_NEAR(material->GetColor(c.property).a, (start.a + c.alpha) / 2, 1e-5f) << c.property;
        RunFrames(2, 0.25);
        EXPECT_TRUE(done);
        EXPECT_EQ(material->GetColor(c.property), (Color{start.r, start.g, start.b, c.alpha}))
            << c.property;
        EXPECT_EQ(material->GetColor(c.property == std::string("_Color") ? "Base_Color" : "_Color"),
                  other);
    }
}

TEST_F(TweenTargetsTest, RendererFadeEndsWithItsObjectAndMaterialFadeWithItsMaterial) {
    auto material = std::make_shared<Material>();
    material->SetColor("_Color", Color::White());
    SceneObject& key = rt.CreateObject("key");
    auto& renderer = key.AddComponent<MeshRenderer>();
    renderer.SetMaterial(material);
    int calls = 0;
    // Both fades count into the same variable, so a completion of either one shows up at the end.
    Tween onRenderer = DOFade(renderer, "_Color", 0, 1).OnComplete([&] { ++calls; });
    rt.Frame(0.1);
    // The test still holds the material here, so the tween can only have ended because its object
    // went away.
    rt.Destroy(&key);
    rt.Frame(0.1);
    EXPECT_FALSE(onRenderer);

    auto loose = std::make_shared<Material>();
    loose->SetColor("_Color", Color::White());
    Tween onMaterial = DOFade(loose, "_Color", 0, 1).OnComplete([&] { ++calls; });
    rt.Frame(0.1);
    // If the tween kept the material alive, it would run to its end and call back. It must not own
    // it.
    loose.reset();  // the last owner lets go
    // Another 1.2 seconds, more than the whole duration, so a surviving tween would have completed
    // by now.
    RunFrames(12, 0.1);
    EXPECT_FALSE(onMaterial);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTargetsTest, BadFadeTargetsAreReported) {
    LogCapture log;
    // A null material gives a dead handle at once instead of a tween that fails later.
    EXPECT_FALSE(DOFade(std::shared_ptr<Material>{}, "_Color", 0, 1));
    // This renderer never gets a material, and the error has to name the object it sits on.
    auto& bare = rt.CreateObject("bare").AddComponent<MeshRenderer>();
    EXPECT_FALSE(DOFade(bare, "_Color", 0, 1));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Fade not started: the renderer of 'bare' has no material"));

    auto plain = std::make_shared<Material>("plain");
    // The property was never set on this material. The warning and the dead handle are checked
    // after a frame, when a fade of zero duration has had its turn.
    Tween h = DOFade(plain, "_Tint", 0.5f, 0);
    rt.Frame(0.02);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Material 'plain' doesn't have a color property '_Tint'"));
    EXPECT_FALSE(h);
}

TEST_F(TweenTargetsTest, FastRotationTakesTheShortWayAndEndsOnTheTarget) {
    Transform& t = rt.CreateObject("dial").transform();
    DOLocalRotate(t, {0, 0, 90}, 1).SetEase(Ease::Linear);
    RunFrames(2, 0.25);
    // Half of the 90 degrees, measured as the angle away from no rotation.
    EXPECT_NEAR(Quaternion::Angle(t.localRotation, Quaternion::Identity()), 45, 1e-2f);
    RunFrames(2, 0.25);
    const Quaternion end = Quaternion::Euler(0, 0, 90);  // exactly, not nearly
    // Compared component by component, so that the end has to be the target quaternion itself.
    EXPECT_EQ(t.localRotation.x, end.x);
    EXPECT_EQ(t.localRotation.y, end.y);
    EXPECT_EQ(t.localRotation.z, end.z);
    EXPECT_EQ(t.localRotation.w, end.w);

    // 90 -> 350 is 100 degrees the short way (not 260).
    DOLocalRotate(t, {0, 0, 350}, 1).SetEase(Ease::Linear);
    RunFrames(2, 0.25);
    // Half of the 100 degrees. The long way round would be 130 degrees from the start by now.
    EXPECT_NEAR(Quaternion::Angle(t.localRotation, Quaternion::Euler(0, 0, 90)), 50, 1e-2f);
    // The angle has no sign, so 140 would pass the check above as well. This one fixes the
    // direction: 90 - 50 = 40.
    EXPECT_NEAR(Quaternion::Angle(t.localRotation, Quaternion::Euler(0, 0, 40)), 0, 1e-2f);
}

TEST_F(TweenTargetsTest, BeyondModeSpinsThroughEveryAngle) {
    Transform& spin = rt.CreateObject("spin").transform();
    Transform& fast = rt.CreateObject("fast").transform();
    DOLocalRotate(spin, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // In the default mode 360 degrees is the same orientation as the start, so there is nothing to
    // turn.
    DOLocalRotate(fast, {0, 360, 0}, 1).SetEase(Ease::Linear);
    RunFrames(2, 0.25);
    EXPECT_NEAR(Quaternion::Angle(spin.localRotation, Quaternion::Identity()), 180, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(fast.localRotation, Quaternion::Identity()), 0, 1e-2f);
    rt.Frame(0.25);
    // Three quarters of 360 is 270 degrees, which is 90 degrees from the start by the shorter
    // side.
    EXPECT_NEAR(Quaternion::Angle(spin.localRotation, Quaternion::Identity()), 90, 1e-2f);
}

TEST_F(TweenTargetsTest, FloatTweenUsesGetterAtStartAndSetterEachStep) {
    float volume = 0.8f;
    int gets = 0;
    std::vector<float> sets;
    DOFloat(
        [&] {
            ++gets;
            return volume;
        },
        [&](float v) {
            volume = v;
            sets.push_back(v);
        },
        0.0f, 0.4f)
        .SetEase(Ease::Linear);
    // One frame more than the 0.4 seconds need, to show that the setter isn't called after the
    // end.
    RunFrames(5, 0.1);
    // The setter changes the variable that the getter reads, so reading it again on each step
    // would bend the curve. The start is taken once.
    EXPECT_EQ(gets, 1);
    // From 0.8 to 0 in four equal steps: 0.6, 0.4, 0.2, 0.
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_NEAR(sets[0], 0.6f, 1e-5f);
    EXPECT_NEAR(sets[2], 0.2f, 1e-5f);
    EXPECT_EQ(sets[3], 0.0f);

    LogCapture log;
    // A missing getter or setter is refused at the call, with one error logged for each.
    EXPECT_FALSE(DOFloat(
        nullptr, [](float) {}, 1, 1));
    EXPECT_FALSE(DOFloat([] { return 0.0f; }, nullptr, 1, 1));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(TweenTargetsTest, DestroyedImageComponentEndsItsTween) {
    SceneObject& o = rt.CreateObject("o");
    auto& image = o.AddComponent<Image>();
    image.fillAmount = 0;
    int calls = 0;
    Tween h = DOFillAmount(image, 1, 1).OnComplete([&] { ++calls; });
    rt.Frame(0.1);
    rt.Destroy(&image);  // the object stays
    // 1.5 seconds, past the tween's full duration, so a tween that had survived would have called
    // back.
    RunFrames(15, 0.1);
    EXPECT_FALSE(h);
    EXPECT_EQ(calls, 0);
    // Confirms that only the component was destroyed, so losing the component alone is enough to
    // end the tween.
    EXPECT_EQ(rt.ObjectCount(), 1u);
}

}  // namespace
