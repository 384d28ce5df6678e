// The song-list load: the list mapped onto the records, the page it opens, the recall reports of
// a failing request and the bounded retries of a list that keeps coming back empty.
#include <gtest/gtest.h>

#include "app/content/SongListLoader.h"
#include "app/ui/LoadingController.h"
#include "app/ui/NavigationController.h"
#include "engine/core/Time.h"
#include "tests/app/content/CloudTestHost.h"

namespace {

using testing_support::CloudTestHost;

// Each test prepares a CloudTestHost with a song_library document or a fault, builds a LoaderRig
// on it, calls Begin and runs frames until the loader reaches a state or a scene opens. The
// outcome is then read from several sides: the client's song model, the loading bar, the static
// navigation list, the recorded events and the server's request count. The server content has to
// be set before Begin, except where a test changes it between two requests on purpose.
std::string SongLibrary(int count) {
    std::string songs;
    for (int i = 0; i < count; ++i) {
        if (i) songs += ",";
        // Entry i gets the id "s" plus i and the link "song_" plus i, so a test can tell entries
        // apart and check their order. The unknown key shows that mapping tolerates members it has
        // no field for.
        songs += R"({"id": "s)" + std::to_string(i) + R"(", "title": "Song )" + std::to_string(i) +
                 R"(", "action_link": "song_)" + std::to_string(i) +
                 R"(", "difficulty": 2.5, "default_rh_vis": true, "unknown_key": 1})";
    }
    return R"({"songs": [)" + songs + "]}";
}

struct LoaderRig {
    explicit LoaderRig(CloudTestHost& host) {
        // Both lists are static and would otherwise still hold pages from an earlier test, which
        // would break the exact comparisons of listPrevScenes.
        NavigationController::listPrevScenes.clear();
        NavigationController::dicoScenes.clear();
        auto& rt = host.Runtime();
        // The scenes have empty builders; they only need to exist so that navigation can switch to
        // them.
        for (const char* scene : {"Landing screen", "Profile", "DASHBOARD", "No Joystick Connection"}) rt.RegisterScene(scene, [](engine::Scene&) {});
        rt.CreateObject("NavigationController").AddComponent<NavigationController>();
        bar = &rt.CreateObject("Loading").AddComponent<LoadingController>();
        bar->totalRequestCount = 4;
        loader = &rt.CreateObject("Intro").AddComponent<SongListLoader>();
        // Gives the new components one frame to start before a test calls Begin.
        rt.Frame(CloudTestHost::kFrame);
    }
    // Both pointers refer to components inside the host's runtime, so the rig must not be used
    // after the host is gone.
    LoadingController* bar;
    SongListLoader* loader;
};

TEST(SongListLoaderTest, ASongListWithoutAPreviousPageOpensTheFirstTutorialAndStoresTheDashboard) {
    CloudTestHost host;
    host.WriteConfig("song_library", SongLibrary(3));
    LoaderRig rig(host);
    // Precondition of this test: an empty previous page is what leads to the tutorial instead of a
    // return.
    ASSERT_EQ(host.Prefs().prevSessionPage, "");
    rig.loader->Begin();
    ASSERT_TRUE(host.RunUntil([&] { return rig.loader->state() == SongListLoader::State::Done; }));

    const auto& songs = host.Client().songsModel.data.songs;
    // An ASSERT, because the lines below index up to songs[2].
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(songs[2].id, "s2");
    EXPECT_EQ(songs[2].action_link, "song_2");
    EXPECT_FLOAT_EQ(songs[1].difficulty, 2.5f);
    EXPECT_TRUE(songs[0].default_rh_vis);
    EXPECT_EQ(rig.bar->successRequestCount(), 1);
    // The whole list is compared, so a second page opened by mistake would fail too.
    EXPECT_EQ(NavigationController::listPrevScenes, (std::vector<std::string>{"play 1st tutorial"}));
    EXPECT_EQ(host.Prefs().prevSessionPage, "dashboard");
    // The page must reach the stored preferences as well as the copy in memory checked just
    // before.
    EXPECT_EQ(host.Store().GetString("prevSessionPage"), "dashboard");
    // The loader can be done before the scene has switched, so the scene gets its own wait.
    ASSERT_TRUE(host.RunUntil([&] { return host.Runtime().ActiveScene().name() == "Landing screen"; }));
}

TEST(SongListLoaderTest, ASongListWithAPreviousPageReturnsThere) {
    CloudTestHost host;
    host.WriteConfig("song_library", SongLibrary(1));
    // Saved before the loader starts, so the value is there when the list arrives and the page is
    // chosen.
    host.Prefs().SavePreviousSessionPage("profile");
    LoaderRig rig(host);
    rig.loader->Begin();
    ASSERT_TRUE(host.RunUntil([&] { return host.Runtime().ActiveScene().name() == "Profile"; }));
    EXPECT_EQ(NavigationController::listPrevScenes, (std::vector<std::string>{"profile"}));
    // The existing page is kept; only an empty one is replaced by "dashboard", as in the test
    // above.
    EXPECT_EQ(host.Prefs().prevSessionPage, "profile");
}

TEST(SongListLoaderTest, AFailingListIsAskedAgainFiveTimesThenReportedForGood) {
    CloudTestHost host;
    // A hundred failures are far more than the loader's six requests, so no attempt in this test
    // can succeed.
    host.Server().Faults().FailNext("song_library", 100, localcloud::Fault::WithStatus(503));
    LoaderRig rig(host);
    rig.loader->Begin();
    ASSERT_TRUE(host.RunUntil([&] { return rig.loader->state() == SongListLoader::State::Failed; }));
    host.Runtime().Frame(CloudTestHost::kFrame);

    // One first request plus five repeats.
    EXPECT_EQ(host.Server().Tally().Count("song_library"), 6);
    const auto recalls = host.Events("Joystick_request for recall");
    // The first five failures each announce a repeat. The sixth has none to follow and is reported
    // as final further down.
    ASSERT_EQ(recalls.size(), 5u);
    const std::string url = host.Server().ApiBaseUrl() + "/config/song_library/dynamic";
    for (const sdk::RecordedEvent* e : recalls) {
        EXPECT_EQ(e->properties.GetString("reason"), "HTTP 503");
        // The errorAt texts are fixed strings carried in the reports and are compared exactly;
        // they don't follow the position of any code.
        EXPECT_EQ(e->properties.GetString("errorAt"), "line 106 UI_pageIntroVideo");
        EXPECT_EQ(e->properties.GetString("config"), "song_library");
        EXPECT_EQ(e->properties.GetString("error for url"), url);
        EXPECT_EQ(std::get<bool>(*e->properties.Find("Is recall")), true);
    }
    // Reports without errorAt can share this event name, so the loop picks out the one that
    // carries it.
    const auto finals = host.Events("Joystick_request_error");
    const sdk::RecordedEvent* intro = nullptr;
    for (const sdk::RecordedEvent* e : finals)
        if (e->properties.Has("errorAt")) intro = e;
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->properties.GetString("errorAt"), "line 116 UI_pageIntroVideo");
    EXPECT_EQ(intro->properties.GetString("error for url"), url);
    EXPECT_EQ(std::get<bool>(*intro->properties.Find("Is recall")), false);
    EXPECT_EQ(NavigationController::listPrevScenes, std::vector<std::string>{"no joystick"})
        << "the page with a retry and the bundled songs opens";
}

TEST(SongListLoaderTest, AnEmptyListIsAskedAgainAfterGrowingDelaysThenGivenUp) {
    CloudTestHost host;
    host.WriteConfig("song_library", R"({"songs": []})");
    LoaderRig rig(host);
    std::vector<double> requestTimes;
    int seen = 0;
    // Runs as the stop condition and doubles as a probe: when the request count has changed since
    // the last call, it notes the engine time. The times are therefore only as fine as the steps
    // between calls.
    auto watch = [&] {
        if (rig.loader->requestsMade() != seen) {
            seen = rig.loader->requestsMade();
            requestTimes.push_back(engine::Time::unscaledTime);
        }
        return rig.loader->state() == SongListLoader::State::GaveUp;
    };
    rig.loader->Begin();
    // The delays add up to 1 + 2 + 4 + 8 + 16 = 31 s of engine time, more than the 30 s given
    // here, so this limit can't be counted in engine time.
    ASSERT_TRUE(host.RunUntil(watch, std::chrono::seconds(30), 0.05));

    ASSERT_EQ(requestTimes.size(), 6u);
    const double delays[] = {1, 2, 4, 8, 16};
    for (size_t i = 0; i < 5; ++i) {
        const double gap = requestTimes[i + 1] - requestTimes[i];
        // A gap may exceed its delay by less than a second, which leaves room for the reply and
        // the frame step. The third gap, for example, must lie from 4 s up to but not including 5
        // s.
        EXPECT_GE(gap, delays[i]) << i;
        EXPECT_LT(gap, delays[i] + 1.0) << i;
    }
    EXPECT_EQ(host.Server().Tally().Count("song_library"), 6);
    const auto empties = host.Events("Joystick_SongList is Empty ");
    // Each of the six empty replies is reported, while giving up is reported once. The trailing
    // space is part of the event name.
    ASSERT_EQ(empties.size(), 6u);
    EXPECT_EQ(empties[0]->properties.GetString("Song List"), "Song List Count is  0");
    const auto gaveUp = host.Events(SongListLoader::kEmptyGiveUpEvent);
    ASSERT_EQ(gaveUp.size(), 1u);
    EXPECT_EQ(gaveUp[0]->properties.GetString("Song List"), "Song List Count is  0 after 6 requests");
    // An empty list is a valid reply, but it must not advance the loading bar.
    EXPECT_EQ(rig.bar->successRequestCount(), 0);
    EXPECT_EQ(NavigationController::listPrevScenes, std::vector<std::string>{"no joystick"});

    // Nothing more follows.
    host.RunUntil([] { return false; }, std::chrono::milliseconds(200), 1.0);
    EXPECT_EQ(host.Server().Tally().Count("song_library"), 6);
}

TEST(SongListLoaderTest, AListThatFillsUpWhileRetryingIsTaken) {
    CloudTestHost host;
    host.WriteConfig("song_library", R"({"songs": []})");
    LoaderRig rig(host);
    rig.loader->Begin();
    ASSERT_TRUE(host.RunUntil([&] { return rig.loader->state() == SongListLoader::State::WaitingToRetryEmpty; }));
    // Swapped while the loader waits, so the first request has seen the empty list and the second
    // gets two songs.
    host.WriteConfig("song_library", SongLibrary(2));
    ASSERT_TRUE(host.RunUntil([&] { return rig.loader->state() == SongListLoader::State::Done; },
                              std::chrono::seconds(20), 0.1));
    EXPECT_EQ(host.Client().songsModel.data.songs.size(), 2u);
    EXPECT_EQ(rig.loader->requestsMade(), 2);
}

}  // namespace
