// A whole play through the app's pages: the scenes on the way, the start sequence, the results
// popup and the analytics events, for the on-screen piano and the training style.
#include "app/jobs/FlowJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/jobs/RenderAudioJob.h"
#include "support/TempDir.h"

namespace {

// Runs whole plays through FlowJob::Run and inspects the FlowResult it fills in. RunFlow puts the
// demo song into the request, checks the exit status, showing the job's error text if it differs,
// and hands back the result. The tests then compare the scenes passed, the score and the order of
// analytics events, using InOrder where other events may come between.
FlowResult RunFlow(FlowRequest request, int expectedStatus = 0) {
    // Replaces whatever song the caller set. The library test gets it too, and so can tell by the
    // song's length that the picked song was played instead.
    request.song = RenderAudioJob::DemoSong();
    std::ostringstream out, err;
    FlowResult result;
    EXPECT_EQ(FlowJob::Run(request, out, err, &result), expectedStatus) << err.str();
    return result;
}

// `names` appear in `events` in this order (other events may come between them).
bool InOrder(const std::vector<std::string>& events, const std::vector<std::string>& names) {
    // The search resumes just past the last match. With events A, X, B the names A, B are found,
    // while B, A fail because nothing is left after B. A name listed twice needs two separate
    // events.
    auto at = events.begin();
    for (const std::string& n : names) {
        at = std::find(at, events.end(), n);
        if (at == events.end()) return false;
        ++at;
    }
    return true;
}

TEST(FlowJobTest, OnScreenPianoGoesThroughTheLoaderAndEndsOnTheResults) {
    testing_support::TempDir dir;
    FlowRequest request;
    request.flow = "performance";
    request.autoplay = "perfect";
    request.report = dir / "flow.json";
    const FlowResult r = RunFlow(request);
    EXPECT_EQ(r.scenes, (std::vector<std::string>{"Startup", "DASHBOARD", "Pre-Calibration", "AsyncScreenPiano",
                                                  "ScreenPiano"}));
    // Allows one sixtieth of a second either way, about 2.983 to 3.017 s, with 1e-9 added for
    // rounding.
    EXPECT_NEAR(r.notesStartAfter, 3.0, 1.0 / 60 + 1e-9) << "the count-in, then the notes";
    ASSERT_TRUE(r.resultsShown);
    EXPECT_GE(r.stars, 5) << "a perfect learner reaches the top band";
    EXPECT_EQ(r.percentage, "100");
    EXPECT_EQ(r.scoreText, std::to_string(r.credited));
    EXPECT_EQ(r.credited, 187);
    EXPECT_TRUE(InOrder(r.events, {"GameMode_Selection", "START_SONG", "PLAYTIME_5SECTIME", "Song Finished PopUp_2",
                                   "Song Finished PopUp"}));
    // InOrder would accept repeats, so the count is checked apart. Whole strings are compared, so
    // the PopUp_2 event is not counted.
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "Song Finished PopUp"), 1) << "one results run";

    std::ifstream f(request.report);
    const auto report = nlohmann::json::parse(f);
    // The report holds the percentage twice, as a number and as the text shown. The type is
    // checked first so that a string "100" cannot pass for the number.
    ASSERT_TRUE(report["percentage"].is_number()) << report["percentage"];
    EXPECT_EQ(report["percentage"], 100);
    EXPECT_EQ(report["percentage_text"], "100");
    EXPECT_EQ(report["stars"], r.stars);
    EXPECT_EQ(report["score_text"], r.scoreText);
    EXPECT_EQ(report["credited"], r.credited);
    EXPECT_EQ(report["events"].size(), r.events.size());
    EXPECT_FALSE(report.contains("avg_speed"));
}

TEST(FlowJobTest, TrainingAdaptsTheSpeedAndCreditsNinetyPercentOfIt) {
    for (const char* difficulty : {"easy", "medium"}) {
        SCOPED_TRACE(difficulty);
        FlowRequest request;
        request.flow = "training";
        request.difficulty = difficulty;
        const FlowResult r = RunFlow(request);
        EXPECT_EQ(r.scenes.back(), "Calibration + Notefall Training");
        ASSERT_TRUE(r.resultsShown);
        EXPECT_GT(r.avgSpeed, 0.0f);
        EXPECT_LE(r.avgSpeed, 1.0f) << "never faster than normal";
        if (std::string(difficulty) == "medium") {
            EXPECT_GE(r.avgSpeed, 0.5f) << "pulled halfway back to normal";
        }
        // speed x 0.9 x 100 x minutes of a song of minutes x 100.
        const double minutes = r.songSeconds / 60;
        // At speed 0.5 a song of two minutes scores 0.5 x 0.9 x 100 x 2 = 90 of a total of 200.
        EXPECT_NEAR(r.score, r.avgSpeed * 0.9 * 100 * minutes, 0.01);
        EXPECT_NEAR(r.total, minutes * 100, 0.01);
        EXPECT_TRUE(InOrder(r.events, {"GameMode_Selection", "Gamestyle_Selection", "START_SONG",
                                       "Song Finished PopUp_2", "Song Finished PopUp"}));
    }
}

TEST(FlowJobTest, LibraryDownloadsTheListAndTheNotesOfTheTappedSong) {
    FlowRequest request;
    request.flow = "library";
    request.pick = "twinkle_twinkle";
    request.autoplay = "perfect";
    const FlowResult r = RunFlow(request);
    // A first start lands on the first tutorial, a later one on the page left last (the dashboard).
    ASSERT_GE(r.scenes.size(), 5u);
    EXPECT_EQ(r.scenes.front(), "Startup");
    // Takes the last four scenes, whatever came between them and Startup. The size check above
    // keeps end() - 4 inside the vector.
    EXPECT_EQ(std::vector<std::string>(r.scenes.end() - 4, r.scenes.end()),
              (std::vector<std::string>{"DASHBOARD", "Pre-Calibration", "AsyncScreenPiano", "ScreenPiano"}));
    ASSERT_TRUE(r.resultsShown);
    EXPECT_GE(r.stars, 4);
    EXPECT_NEAR(r.songSeconds, 28.7, 0.5) << "the downloaded song, not the demo";
    EXPECT_TRUE(InOrder(r.events, {"02_Splashscreen", "Sideswitch", "Play_Song", "START_SONG", "Song Finished PopUp"}));
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "Joystick_request_error"), 0);

    // Only the pick differs from the successful run, so status 1 and the absent results come from
    // the unknown song name.
    FlowRequest unknown = request;
    unknown.pick = "no_such_song";
    EXPECT_FALSE(RunFlow(unknown, 1).resultsShown);
}

}  // namespace
