// The results of the real-piano scenes: the score is 90 % of the playback speed over the song's
// minutes (the clock's speed in performance, the average speed in training), and the simpler
// results popup of those scenes reports its opening and its buttons.
#include <gtest/gtest.h>

#include "app/play/UI_RealPianoPopUpScreen.h"
#include "engine/log/Log.h"
#include "tests/app/play/results/ResultsHost.h"

namespace {

using testing_support::ResultsHost;

struct SpeedCase {
    float speed;
    double seconds;
    const char* stars;
    const char* percentage;
    int credit;
};

const SpeedCase kPerformance[] = {
    {1.0f, 180, "11110", "90", 270},    // normal speed: 270 of 300
    {1.25f, 180, "11111", "100", 300},  // faster than normal passes 300: clamped
    {0.5f, 180, "11000", "45", 135},
    {1.0f, 0, "00000", "0", 0},  // no length: nothing reachable
};

TEST(RealPianoResultsTest, PerformanceScoreFollowsTheClocksSpeed) {
    for (const SpeedCase& c : kPerformance) {
        ResultsHost host("Calibration + Notefall");
        host.game->CurrentSelectedSong.timeTotal = c.seconds;
        host.player->speed = c.speed;
        host.score->CurrentScore = 999;  // the on-screen score plays no part here
        engine::LogCapture log;
        host.popup().Setup();
        EXPECT_TRUE(log.Contains("score check calib"));
        EXPECT_TRUE(log.Contains("Calling function CalculateAbsoluteScore 1"));
        host.RunResults();
        EXPECT_EQ(host.Stars(), c.stars) << c.speed << " " << c.seconds;
        EXPECT_EQ(host.popup()._progressBarPercentageTxt->text, c.percentage) << c.speed;
        EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{c.credit}) << c.speed;
        EXPECT_FLOAT_EQ(host.popup().currentTotalScore, static_cast<float>(c.seconds / 60 * 100));
    }
}

TEST(RealPianoResultsTest, TrainingScoreFollowsTheAverageSpeed) {
    ResultsHost host("Calibration + Notefall Training");
    host.game->CurrentSelectedSong.timeTotal = 180;
    engine::LogCapture log;
    // Two samples at 0.5: the average-speed display opens the results itself.
    host.averageSpeed->CalculateAverageSpeed(2, 1.0f);
    EXPECT_TRUE(log.Contains("score check training: 135"));
    host.RunResults();
    EXPECT_EQ(host.Stars(), "11000");
    EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{135});
    EXPECT_EQ(host.popup()._scoreTxt->text, "135");
}

TEST(RealPianoResultsTest, RealPianoPopupReportsOpeningAndButtons) {
    ResultsHost host("Calibration + Notefall");
    UI_RealPianoPopUpScreen& screen = scenes::AddRealPianoResultsPopup();
    host.Frames(2);
    EXPECT_TRUE(host.analytics.EventsNamed("Song Finished PopUp").empty()) << "hidden until the end";
    screen.gameObject().SetActive(true);
    host.Frames(1);
    screen._replayBtn->Click();
    screen._menuBtn->Click();
    const std::vector<std::string> names = host.EventNames();
    ASSERT_GE(names.size(), 3u);
    const std::vector<std::string> tail(names.end() - 3, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Song Finished PopUp", "Replay song Button Click",
                                              "MainMenu Button Click"}));
    const auto opened = host.analytics.EventsNamed("Song Finished PopUp");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->properties.Keys(),
              (std::vector<std::string>{"artist", "event_type", "genre", "name", "song_id", "youtube_link",
                                        "game_mode"}));
    EXPECT_EQ(opened[0]->properties.GetString("name"), "Ode to Joy");
    screen.Start();  // attaching again keeps one handler per button
    screen._menuBtn->Click();
    EXPECT_EQ(host.analytics.EventsNamed("MainMenu Button Click").size(), 2u);
}

}  // namespace
