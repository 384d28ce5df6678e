// Tween timing and lifetime through the runtime: values at given times, completion exactly
// once, kills (plain, completing, by destruction), delays, zero durations, unscaled time, slot
// reuse and tweens that start or kill tweens from their callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace {

using namespace engine;

// Each test gets its own runtime and tween system, so counts of active tweens and slots start from
// nothing. The system is taken out in TearDown because it is destroyed before the runtime that was
// given its address.
class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { rt.AddSystem(&tweens); }
    void TearDown() override { rt.RemoveSystem(&tweens); }
    void RunFrames(int n, double dt) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }
    // The runtime keeps the object and the caller gets a reference. Names may repeat: the curve
    // test creates one "o" after another.
    Transform& NewTransform(const char* name = "o") { return rt.CreateObject(name).transform(); }

    Runtime rt;
    TweenSystem tweens;
};

struct EasedCase {
    Ease ease;
    float at25, at50, at75;  // x of a 0 -> 100 move of one second after each quarter
};

// Each value is 100 times the eased progress: OutCubic after a quarter is 1 - 0.75 * 0.75 * 0.75 =
// 0.578125, so 57.8125. OutBack passes 100 before it settles.
const EasedCase kEased[] = {
    {Ease::Linear, 25, 50, 75},
    {Ease::InQuad, 6.25f, 25, 56.25f},
    {Ease::OutQuad, 43.75f, 75, 93.75f},
    {Ease::InOutQuad, 12.5f, 50, 87.5f},
    {Ease::OutCubic, 57.8125f, 87.5f, 98.4375f},
    {Ease::InOutSine, 14.6447f, 50, 85.3553f},
    {Ease::OutBack, 81.7410f, 108.7698f, 106.4137f},
};

TEST_F(TweenTest, MoveFollowsItsCurveAndEndsExactlyOnTarget) {
    for (const EasedCase& c : kEased) {
        // A new object for every curve, so that each move starts from x = 0 and not from where the
        // last one ended.
        Transform& t = NewTransform();
        t.localPosition = {0, 5, 0};
        bool done = false;
        DOLocalMove(t, {100, 5, -1.0f / 3}, 1).SetEase(c.ease).OnComplete([&] { done = true; });
        const float expected[] = {c.at25, c.at50, c.at75};
        for (float x : expected) {
            rt.Frame(0.25);
            EXPECT_NEAR(t.localPosition.x, x, 1e-3f)
                << static_cast<int>(c.ease) << " at frame " << Time::frameCount;
            // OutBack is already beyond the target after half a second, so reaching the value must
            // not count as completion; only time does.
            EXPECT_FALSE(done);
        }
        rt.Frame(0.25);
        EXPECT_TRUE(done);
        EXPECT_EQ(t.localPosition, (Vector3{100, 5, -1.0f / 3})) << static_cast<int>(c.ease);
    }
}

TEST_F(TweenTest, CompletionRunsExactlyOnceAndTheHandleDies) {
    Transform& t = NewTransform();
    int calls = 0;
    Tween h = DOLocalMove(t, {1, 2, 3}, 0.1f).OnComplete([&] { ++calls; });
    EXPECT_TRUE(h.IsActive());
    // 0.2 seconds, twice the duration, so a callback that repeated would be counted.
    RunFrames(10, 0.02);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    h.Kill(true);  // dead handle: nothing happens
    // The setters can still be chained on a dead handle, but the callback given here must never
    // run; the count stays at 1.
    h.SetEase(Ease::Linear).SetDelay(1).OnComplete([&] { ++calls; });
    RunFrames(2, 0.02);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, PlainKillStopsWhereItIsWithoutCallback) {
    Transform& t = NewTransform();
    int calls = 0;
    Tween h = DOLocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    rt.Frame(0.25);
    h.Kill();
    // Far beyond the original end, while x stays at the 2.5 it had when killed a quarter of the
    // way.
    RunFrames(5, 0.25);
    EXPECT_FLOAT_EQ(t.localPosition.x, 2.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CompletingKillJumpsToTheEndAndCallsBackOnce) {
    Transform& t = NewTransform();
    int calls = 0;
    Tween h = DOLocalMove(t, {10, 0, 0}, 1).SetDelay(5).OnComplete([&] { ++calls; });
    rt.Frame(0.1);  // still in its delay
    // Ends the tween from inside its five second delay: the target is written and the callback
    // runs within this call, before any further frame.
    h.Kill(true);
    // The first call has already made the handle dead, so the callback doesn't run twice.
    h.Kill(true);
    EXPECT_EQ(t.localPosition, (Vector3{10, 0, 0}));
    EXPECT_EQ(calls, 1);
    RunFrames(3, 0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, DestroyingTheObjectKillsItsTweensWithoutCallback) {
    SceneObject& parent = rt.CreateObject("parent");
    SceneObject& child = rt.CreateObject("child", &parent.transform());
    int calls = 0;
    Tween a = DOLocalMove(parent.transform(), {1, 0, 0}, 1).OnComplete([&] { ++calls; });
    // Sits on the child, which is never destroyed directly, so this tween ends only if destroying
    // the parent reaches its children.
    Tween b = DOLocalRotate(child.transform(), {0, 90, 0}, 1).OnComplete([&] { ++calls; });
    Tween other = DOLocalMove(NewTransform("other"), {1, 0, 0}, 1);
    rt.Frame(0.1);
    rt.Destroy(&parent);  // the child goes with it
    rt.Frame(0.1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(other);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    // Long enough for the unrelated tween to finish too. It has no callback, so the count must
    // remain 0.
    RunFrames(20, 0.1);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TweensOfObjectsGoneWithoutNoticeDieQuietly) {
    // The runtime tears objects down without telling systems; the handles read the loss.
    auto local = std::make_unique<Runtime>();
    SceneObject& o = local->CreateObject("o");
    int calls = 0;
    // The object belongs to the local runtime, but the tween runs in the system attached to the
    // fixture's runtime, which goes on after the object is gone.
    Tween h = DOLocalMove(o.transform(), {1, 0, 0}, 1).OnComplete([&] { ++calls; });
    local.reset();
    EXPECT_TRUE(h);  // not known yet
    // The system finds out about the loss when it next steps, and drops the tween without touching
    // the object.
    RunFrames(2, 0.1);
    EXPECT_FALSE(h);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, KillByObjectAndKillAll) {
    Transform& t = NewTransform();
    Transform& u = NewTransform("u");
    int calls = 0;
    DOLocalMove(t, {1, 0, 0}, 1).OnComplete([&] { ++calls; });
    DOScale(t, {2, 2, 2}, 1).OnComplete([&] { ++calls; });
    float value = 0;
    // A float tween has no object of its own; the link makes the kill by object find it.
    DOFloat([&] { return value; }, [&](float v) { value = v; }, 9, 1).SetLink(t.gameObject());
    DOLocalMove(u, {3, 0, 0}, 1).OnComplete([&] {
        ++calls;
        DOLocalMove(u, {0, 0, 0}, 1);  // started while killing: lives on
    });
    // The move, the scale and the linked float make 3. The float has no callback, so only two
    // calls follow.
    EXPECT_EQ(tweens.Kill(t.gameObject(), true), 3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(t.localScale, (Vector3{2, 2, 2}));
    EXPECT_EQ(value, 9);
    tweens.KillAll(true);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(u.localPosition, (Vector3{3, 0, 0}));
    // Only the move started in the callback is left. It hasn't stepped yet, which is why u still
    // stands at 3.
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsTakenWhenItEnds) {
    Transform& t = NewTransform();
    DOLocalMove(t, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    // 0.4 of the 0.5 seconds of delay, so nothing may have been written yet.
    RunFrames(4, 0.1);
    EXPECT_EQ(t.localPosition, Vector3::Zero());
    t.localPosition = {6, 0, 0};  // moved during the delay: the tween starts from here
    RunFrames(2, 0.1);            // 0.1 s into the move
    // A tenth of the way from 6 to 10 is 6.4. A start taken at creation would give 0 + 10 * 0.1 =
    // 1.
    EXPECT_NEAR(t.localPosition.x, 6.4f, 1e-4f);
    RunFrames(10, 0.1);
    EXPECT_EQ(t.localPosition, (Vector3{10, 0, 0}));
}

// Starts a zero duration tween from Update and notes in LateUpdate what value it sees, which shows
// whether tweens step between the two within one frame.
class Starter : public Component {
  public:
    float value = 0;
    float seenInLateUpdate = -1;
    int calls = 0;
    void Update() override {
        // The test adds this component after one frame, so its first Update falls in frame 2, and
        // the check keeps later frames from starting another tween.
        if (Time::frameCount == 2)
            DOFloat([this] { return value; }, [this](float v) { value = v; }, 4, 0)
                .OnComplete([this] { ++calls; });
    }
    void LateUpdate() override { seenInLateUpdate = value; }
};

TEST_F(TweenTest, ZeroDurationCompletesInTheNextTweenPhase) {
    Transform& t = NewTransform();
    int calls = 0;
    DOLocalMove(t, {1, 1, 1}, 0).OnComplete([&] { ++calls; });
    // Even a zero duration writes nothing and calls nothing back inside the starting call; that
    // waits for the frame.
    EXPECT_EQ(t.localPosition, Vector3::Zero());
    EXPECT_EQ(calls, 0);
    rt.Frame(0.02);
    EXPECT_EQ(t.localPosition, (Vector3{1, 1, 1}));
    EXPECT_EQ(calls, 1);

    // Started in Update: done by LateUpdate of the same frame.
    auto& starter = rt.CreateObject("s").AddComponent<Starter>();
    rt.Frame(0.02);
    EXPECT_EQ(starter.seenInLateUpdate, 4);
    EXPECT_EQ(starter.calls, 1);

    // With a delay it waits for the delay, then completes.
    DOScale(t, {3, 3, 3}, 0).SetDelay(0.05f).SetEase(Ease::OutBack);
    // 0.04 seconds is short of the 0.05 delay; the third frame reaches 0.06 and the scale jumps
    // straight to its target.
    RunFrames(2, 0.02);
    EXPECT_EQ(t.localScale, Vector3::One());
    rt.Frame(0.02);
    EXPECT_EQ(t.localScale, (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, UnscaledTweensIgnoreTimeScale) {
    Transform& scaled = NewTransform("scaled");
    Transform& unscaled = NewTransform("unscaled");
    DOLocalMove(scaled, {1, 0, 0}, 1).SetEase(Ease::Linear);
    DOLocalMove(unscaled, {1, 0, 0}, 1).SetEase(Ease::Linear).SetUnscaledTime();
    Time::timeScale = 0;  // paused
    // With time stopped, five frames move the unscaled tween by 0.5 and the scaled one not at all.
    RunFrames(5, 0.1);
    EXPECT_EQ(scaled.localPosition.x, 0);
    EXPECT_NEAR(unscaled.localPosition.x, 0.5f, 1e-5f);
    Time::timeScale = 0.5f;
    // Two more frames at half speed: the scaled tween gains 0.2 * 0.5 = 0.1, and the unscaled one
    // goes from 0.5 to 0.7.
    RunFrames(2, 0.1);
    EXPECT_NEAR(scaled.localPosition.x, 0.1f, 1e-5f);
    EXPECT_NEAR(unscaled.localPosition.x, 0.7f, 1e-5f);
}

TEST_F(TweenTest, ChainedFromCallbackStartsStepsNextFrame) {
    Transform& t = NewTransform();
    std::vector<float> xs;
    DOLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        // Started while the system is stepping. If it took a step in that same frame, the second
        // recorded value would be 0.5 and not 1.
        DOLocalMove(t, {0, 0, 0}, 0.1f).SetEase(Ease::Linear);
    });
    for (int i = 0; i < 4; ++i) {
        rt.Frame(0.05);
        xs.push_back(t.localPosition.x);
    }
    // Second tween: no step in the frame the first ended, then two halves.
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[0], 0.5f, 1e-5f);
    EXPECT_EQ(xs[1], 1.0f);
    EXPECT_NEAR(xs[2], 0.5f, 1e-5f);
    EXPECT_EQ(xs[3], 0.0f);
}

TEST_F(TweenTest, CallbacksAndSettersMayKillTweensIncludingTheirOwn) {
    Transform& t = NewTransform();
    int otherCalls = 0;
    Tween other = DOLocalMove(NewTransform("x"), {1, 0, 0}, 5).OnComplete([&] { ++otherCalls; });
    // Declared first and assigned afterwards, because the callback captures the handle by
    // reference and needs it to be filled when it runs.
    Tween self;
    self = DOLocalMove(t, {1, 0, 0}, 0.01f).OnComplete([&] {
        self.Kill(true);  // already finished: no second call
        other.Kill();
    });
    float value = 0;
    Tween suicidal;
    suicidal = DOFloat([&] { return value; },
                       [&](float v) {
                           value = v;
                           // Kills the tween from within its own step, after the value has been
                           // written, so exactly one small step stays visible and later frames add
                           // nothing.
                           suicidal.Kill();
                       },
                       1, 1);
    RunFrames(3, 0.02);
    EXPECT_FALSE(self);
    EXPECT_FALSE(other);
    EXPECT_FALSE(suicidal);
    EXPECT_EQ(otherCalls, 0);
    // Above 0 shows that the setter ran, below 1 that the kill didn't jump to the end.
    EXPECT_GT(value, 0);
    EXPECT_LT(value, 1);
}

TEST_F(TweenTest, SlotsAreReusedSoTheTableStaysSmall) {
    Transform& t = NewTransform();
    // The move lasts one frame and the scale two, so at most three tweens overlap: the new pair
    // and the scale of the round before. Without reuse 200 rounds would fill 400 slots.
    for (int round = 0; round < 200; ++round) {
        DOLocalMove(t, {1, 0, 0}, 0.02f);
        DOScale(t, {1, 2, 1}, 0.04f);
        rt.Frame(0.02);
    }
    EXPECT_LE(tweens.SlotCount(), 4u);
}

TEST_F(TweenTest, HandlesOutliveTheirSystem) {
    auto local = std::make_unique<TweenSystem>();
    Transform& t = NewTransform();
    // Started directly on a system that was never added to the runtime, so it can be destroyed
    // while the handle is still held.
    Tween h = local->LocalMove(t, {1, 0, 0}, 1);
    EXPECT_TRUE(h);
    local.reset();
    EXPECT_FALSE(h);
    // With its system gone the handle reads as dead, and even a completing kill must leave the
    // transform alone.
    h.Kill(true);
    EXPECT_EQ(t.localPosition, Vector3::Zero());
}

// Uses no fixture, because the fixture would attach a system.
TEST(TweenNoSystemTest, StartingWithoutASystemLogsAndGivesADeadHandle) {
    Runtime rt;
    LogCapture log;
    Transform& t = rt.CreateObject("o").transform();
    Tween h = DOLocalMove(t, {1, 0, 0}, 0);
    EXPECT_FALSE(h);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tween not started: there is no TweenSystem"));
    // A frame afterwards shows that the refused tween wasn't kept for later; with zero duration it
    // would have finished here.
    rt.Frame(0.02);
    EXPECT_EQ(t.localPosition, Vector3::Zero());
}

}  // namespace
