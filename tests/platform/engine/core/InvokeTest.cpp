// Scheduled calls: first call, period, cancellation, end with the component.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Host : public Component {};

struct InvokeTimingCase {
    double delay;
    double period;  // < 0: one-shot
    double dt;
    int frames;
    std::vector<int> expectedFrames;
};

TEST(InvokeTest, CallsLandOnFirstFrameAtOrPastTheirTime) {
    // Due times count from the schedule, not from the frame a call landed on. In the last row
    // calls fall due at 0.5, 1.0, 1.5 and 2.0 s, which with 0.2 s frames means frames 3 (0.6 s),
    // 5, 8 (1.6 s) and 10. Counting from the late first call would give 0.6 + 0.5 = 1.1 s, so
    // frame 6 instead of 5.
    const InvokeTimingCase cases[] = {
        {1.0, -1, 0.25, 8, {4}},
        {0.0, -1, 0.1, 3, {1}},
        {1.0, 5.0, 0.25, 48, {4, 24, 44}},
        {0.0, 0.1, 0.3, 3, {1, 2, 3}},  // a period shorter than the frame: once per frame
        {0.5, 0.5, 0.2, 10, {3, 5, 8, 10}},
    };
    for (const auto& c : cases) {
        Runtime rt;
        auto& h = rt.CreateObject("o").AddComponent<Host>();
        std::vector<int> calls;
        // The expected numbers are absolute frame counts, so they hold only because the Runtime
        // built for each case starts the static count over.
        auto fn = [&calls] { calls.push_back(static_cast<int>(Time::frameCount)); };
        if (c.period < 0)
            h.Invoke("f", fn, c.delay);
        else
            h.InvokeRepeating("f", fn, c.delay, c.period);
        for (int i = 0; i < c.frames; ++i) rt.Frame(c.dt);
        EXPECT_EQ(calls, c.expectedFrames) << "delay " << c.delay << " period " << c.period << " dt " << c.dt;
    }
}

TEST(InvokeTest, CancelByNameAndAll) {
    Runtime rt;
    auto& h = rt.CreateObject("o").AddComponent<Host>();
    int a = 0, b = 0;
    h.InvokeRepeating("a", [&] { ++a; }, 0, 0.1);
    h.InvokeRepeating("b", [&] { ++b; }, 0, 0.1);
    // A delay of 0 falls due in the first frame, so each counter goes up once per Frame from here
    // on.
    rt.Frame(0.1);
    EXPECT_TRUE(h.IsInvoking("a"));
    h.CancelInvoke("a");
    EXPECT_FALSE(h.IsInvoking("a"));
    rt.Frame(0.1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    h.CancelInvoke();
    rt.Frame(0.1);
    EXPECT_EQ(b, 2);
}

TEST(InvokeTest, EndsWithItsComponentButNotWithDeactivation) {
    Runtime rt;
    auto& o = rt.CreateObject("o");
    auto& h = o.AddComponent<Host>();
    int n = 0;
    h.InvokeRepeating("tick", [&] { ++n; }, 0, 0.1);
    rt.Frame(0.1);
    o.SetActive(false);
    rt.Frame(0.1);
    EXPECT_EQ(n, 2) << "scheduled calls go on while the object is inactive";
    rt.Destroy(&o);
    rt.Frame(0.1);
    rt.Frame(0.1);
    EXPECT_EQ(n, 3) << "the destroying frame still runs its calls, then they end";
}

TEST(InvokeTest, CallScheduledFromACallWaitsForNextFrame) {
    Runtime rt;
    auto& h = rt.CreateObject("o").AddComponent<Host>();
    std::vector<int64_t> frames;
    h.Invoke("outer", [&] {
        frames.push_back(Time::frameCount);
        // With a delay of 0 the inner call is already due while frame 1 runs its calls. Running it
        // in the same pass would record {1, 1}, and a call that reschedules itself this way would
        // never let the frame end.
        h.Invoke("inner", [&] { frames.push_back(Time::frameCount); }, 0);
    }, 0);
    rt.Frame(0.1);
    rt.Frame(0.1);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
}

}  // namespace
