// The play-time report: a repeating call 1 s after StoreSong starts and every 5 s after, that
// sends "PLAYTIME_5SECTIME" only while the playback clock plays. Ticks in a pause are skipped,
// never caught up, and the phase stays that of the start.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/core/playback/NotefallPlayer.h"
#include "app/services/StoreSong.h"
#include "engine/core/Time.h"
#include "tests/app/services/AnalyticsTestHost.h"

namespace {

using testing_support::AnalyticsTestHost;

constexpr double kFrame = 0.25;

struct PlayTimeRun {
    std::vector<double> ticks;  // seconds after StoreSong started
};

// Runs a play scene for `seconds`; `playing(t)` is the clock's state at t seconds after start.
// `storeSongs` > 1 puts duplicates in the scene; `leaveAt` >= 0 loads another scene then.
PlayTimeRun RunPlayScene(double seconds, const std::function<bool(double)>& playing,
                         bool withPlayer = true, int storeSongs = 1, double leaveAt = -1) {
    AnalyticsTestHost host;
    auto& rt = host.Runtime();
    rt.RegisterScene("ScreenPiano", nullptr);
    rt.RegisterScene("Dashboard", nullptr);
    EXPECT_TRUE(rt.LoadSceneImmediate("ScreenPiano"));
    StoreSong::category = "pop";
    StoreSong::songName = "Song";
    NotefallPlayer* player =
        withPlayer ? &rt.CreateObject("Player").AddComponent<NotefallPlayer>() : nullptr;
    for (int i = 0; i < storeSongs; ++i) rt.CreateObject("SongEvents").AddComponent<StoreSong>();

    if (player) player->isPlaying = playing(0);
    rt.Frame(kFrame);  // StoreSong starts in this frame
    const double start = engine::Time::time;
    PlayTimeRun run;
    size_t seen = 0;
    bool left = false;
    while (engine::Time::time - start < seconds) {
        const double next = engine::Time::time + kFrame - start;
        if (player && !left) player->isPlaying = playing(next);
        if (leaveAt >= 0 && !left && next >= leaveAt) {
            rt.LoadScene("Dashboard");
            left = true;
        }
        rt.Frame(kFrame);
        const auto events = host.client.EventsNamed("PLAYTIME_5SECTIME");
        for (; seen < events.size(); ++seen) run.ticks.push_back(engine::Time::time - start);
    }
    for (const auto& e : host.client.Events()) {
        EXPECT_EQ(e.name, "PLAYTIME_5SECTIME");
        EXPECT_EQ(e.properties.GetString("event_type"), "102_Play_Pop");
    }
    return run;
}

bool Always(double) { return true; }

TEST(StoreSongPlayTimeTest, FirstAfterOneSecondThenEveryFive) {
    EXPECT_EQ(RunPlayScene(22, Always).ticks, (std::vector<double>{1, 6, 11, 16, 21}));
}

TEST(StoreSongPlayTimeTest, NothingWhileTheClockIsStoppedOrAbsent) {
    EXPECT_TRUE(RunPlayScene(22, [](double) { return false; }).ticks.empty());
    EXPECT_TRUE(RunPlayScene(22, Always, /*withPlayer=*/false).ticks.empty());
}

TEST(StoreSongPlayTimeTest, APauseSkipsItsTicksAndTheNextOneKeepsThePhase) {
    struct PauseCase {
        const char* name;
        double from, to;  // paused in [from, to)
        std::vector<double> expected;
    };
    const PauseCase cases[] = {
        {"12 s in the middle", 7, 19, {1, 6, 21, 26}},
        {"resumed just before a tick", 2, 10.5, {1, 11, 16, 21, 26}},
        {"resumed just after a tick", 2, 11.5, {1, 16, 21, 26}},
        {"paused from the start", 0, 12, {16, 21, 26}},
    };
    for (const auto& c : cases) {
        auto playing = [&](double t) { return t < c.from || t >= c.to; };
        EXPECT_EQ(RunPlayScene(27, playing).ticks, c.expected) << c.name;
    }
}

TEST(StoreSongPlayTimeTest, TheReportEndsWithItsScene) {
    EXPECT_EQ(RunPlayScene(22, Always, true, 1, /*leaveAt=*/8).ticks, (std::vector<double>{1, 6}));
}

TEST(StoreSongPlayTimeTest, ASecondStoreSongRemovesItselfAndDoesNotReportTwice) {
    EXPECT_EQ(RunPlayScene(12, Always, true, /*storeSongs=*/2).ticks,
              (std::vector<double>{1, 6, 11}));
}

}  // namespace
