// Frame tasks: waits, nesting, names, and ending with their object.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Host : public Component {};

// The initializers run in declaration order and build on each other, so rt must stay first and
// host last.
struct TaskFixture : ::testing::Test {
    Runtime rt;
    SceneObject& obj = rt.CreateObject("host");
    Host& host = obj.AddComponent<Host>();
};

TEST_F(TaskFixture, RunsSynchronouslyUntilFirstWait) {
    int step = 0;
    // State comes in as parameters, not captures. The closure is a temporary that dies at the end
    // of this statement, while the coroutine frame keeps its own copies of the parameters. A
    // capture read after the first wait would go through a dead closure. The other inline tasks
    // here follow the same pattern.
    host.StartTask([](int& s) -> Task {
        s = 1;
        co_await NextFrame();
        s = 2;
    }(step));
    EXPECT_EQ(step, 1);
    rt.Frame(0.016);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}

TEST_F(TaskFixture, SecondsResumeOnFirstFrameAtOrPastTarget) {
    struct Case {
        double dt;
        int expectedFrame;  // frame index (1-based) at which a 1 s wait resumes
    };
    // At 0.3 s three frames reach only 0.9 s, so the wait ends on the fourth, at 1.2 s. The 2.0 s
    // frames are cut by the cap on frame time, so they need four frames instead of one.
    for (Case c : {Case{0.1, 10}, Case{0.25, 4}, Case{0.3, 4}, Case{0.02, 50}, Case{1.0 / 60, 60}, Case{2.0, 4}}) {
        // A new Runtime starts the static clock over, so each case counts its frames from 1.
        Runtime local;
        auto& o = local.CreateObject("o");
        auto& h = o.AddComponent<Host>();
        int64_t resumedAt = -1;
        double resumedTime = -1;
        h.StartTask([](int64_t& f, double& t) -> Task {
            co_await Seconds(1.0);
            f = Time::frameCount;
            t = Time::time;
        }(resumedAt, resumedTime));
        // The limit of 100 frames keeps a wait that never resumes from hanging the test; the
        // slowest case needs 60.
        for (int i = 0; i < 100 && resumedAt < 0; ++i) local.Frame(c.dt);
        EXPECT_EQ(resumedAt, c.expectedFrame) << "dt " << c.dt;
        // The slack allows for rounding when many small steps such as 1/60 are summed.
        EXPECT_GE(resumedTime + 1e-9, 1.0);
    }
}

TEST_F(TaskFixture, SecondsFollowScaledTimeUnlessUnscaled) {
    // Ten frames of 0.1 s are 1.0 s of real time but only 0.5 s of scaled time, so the scaled wait
    // needs ten more.
    Time::timeScale = 0.5f;
    bool scaled = false, unscaled = false;
    host.StartTask([](bool& d) -> Task { co_await Seconds(1.0); d = true; }(scaled));
    host.StartTask([](bool& d) -> Task { co_await Seconds(1.0, true); d = true; }(unscaled));
    for (int i = 0; i < 10; ++i) rt.Frame(0.1);
    EXPECT_TRUE(unscaled);
    EXPECT_FALSE(scaled);
    for (int i = 0; i < 10; ++i) rt.Frame(0.1);
    EXPECT_TRUE(scaled);
}

TEST_F(TaskFixture, WaitUntilChecksFromNextFrame) {
    // The flag is already true when the wait begins, which shows that the condition is not tested
    // on the spot.
    bool flag = true, done = false;
    host.StartTask([](bool& f, bool& d) -> Task {
        co_await WaitUntil([&f] { return f; });
        d = true;
    }(flag, done));
    EXPECT_FALSE(done);
    flag = false;
    rt.Frame(0.01);
    EXPECT_FALSE(done);
    flag = true;
    rt.Frame(0.01);
    EXPECT_TRUE(done);
}

Task Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await NextFrame();
    co_await NextFrame();
    log.push_back("child end");
}

TEST_F(TaskFixture, StartAndWaitResumesParentWhenChildEnds) {
    std::vector<std::string> log;
    int64_t parentResumedFrame = -1;
    host.StartTask([](Host& h, std::vector<std::string>& l, int64_t& f) -> Task {
        l.push_back("parent start");
        // The child runs to its own first wait inside StartTask, before the parent is suspended.
        // This is why "child start" is logged before any frame.
        co_await h.StartTask(Child(l));
        l.push_back("parent end");
        f = Time::frameCount;
    }(host, log, parentResumedFrame));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    rt.Frame(0.01);
    rt.Frame(0.01);
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_EQ(parentResumedFrame, 2) << "the parent resumes in the frame the child ends";
}

TEST_F(TaskFixture, AwaitingAFinishedTaskContinuesAtOnce) {
    bool after = false;
    host.StartTask([](Host& h, bool& a) -> Task {
        co_await h.StartTask([]() -> Task { co_return; }());
        a = true;
    }(host, after));
    EXPECT_TRUE(after);
}

TEST_F(TaskFixture, TasksStartedByNameCanBeStoppedByName) {
    int ticks = 0;
    host.RegisterTask("Ticker", [&ticks]() -> Task {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    });
    // The body runs at once up to its wait, so ticks is already 1 here and the next frame makes it
    // 2.
    EXPECT_TRUE(host.StartTask(std::string_view("Ticker")).Running());
    rt.Frame(0.01);
    EXPECT_EQ(ticks, 2);
    host.StopTask("Ticker");
    rt.Frame(0.01);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(host.StartTask(std::string_view("Missing")).Valid());
}

TEST_F(TaskFixture, TasksEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        Runtime local;
        auto& o = local.CreateObject("o");
        auto& h = o.AddComponent<Host>();
        int ticks = 0;
        auto handle = h.StartTask([](int& t) -> Task {
            for (;;) {
                co_await NextFrame();
                ++t;
            }
        }(ticks));
        local.Frame(0.01);
        EXPECT_EQ(ticks, 1);
        if (destroy)
            local.Destroy(&o);
        else
            o.SetActive(false);
        local.Frame(0.01);
        local.Frame(0.01);
        // Destruction waits for the end of the frame, so the task may tick once more; the bound of
        // 2 covers both ways of ending.
        EXPECT_LE(ticks, 2) << (destroy ? "destroy" : "deactivate");
        EXPECT_FALSE(handle.Running());
        if (!destroy) {
            o.SetActive(true);
            local.Frame(0.01);
            EXPECT_LE(ticks, 2) << "a stopped task does not come back on reactivation";
        }
    }
}

TEST_F(TaskFixture, TaskDeactivatingItsOwnObjectEndsSafely) {
    int after = 0;
    host.StartTask([](SceneObject& o, int& a) -> Task {
        co_await NextFrame();
        // This stops the task while its own body is still on the call stack. The coroutine must
        // survive until this call returns and is ended once it waits again, so the increment below
        // is never reached.
        o.SetActive(false);
        co_await NextFrame();
        ++a;
    }(obj, after));
    rt.Frame(0.01);
    rt.Frame(0.01);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}

TEST_F(TaskFixture, InactiveObjectCannotStartTasks) {
    obj.SetActive(false);
    bool ran = false;
    // Not even the part before the first wait runs, and the handle is invalid instead of merely
    // finished.
    auto h = host.StartTask([](bool& r) -> Task { r = true; co_return; }(ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.Valid());
}

}  // namespace
