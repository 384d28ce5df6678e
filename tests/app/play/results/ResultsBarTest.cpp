// The results popup at the song's end: the percentage bar, the stars of each band, the score
// credited, the two finish events, and the results counting once per play.
#include <gtest/gtest.h>

#include <variant>

#include "engine/log/Log.h"
#include "tests/app/play/results/ResultsHost.h"

namespace {

using testing_support::ResultsHost;

// Drives the popup the way a finished song does: each play test sets the earned and reachable
// score on the host's score manager, calls Setup and then steps the virtual clock. Setup shows the
// exact share and sends the first event at once. The bar then recounts from 0, and the credit
// arrives with its last step, which is what RunResults waits for. Credits live in PlayfabManager's
// static list, which a new ResultsHost clears, so the scores must be set after the host is built
// and before Setup.
struct BarCase {
    // The share is score / reachable and is capped at 1: 150 of 100 still reads 100 with five
    // stars.
    float score, reachable;
    const char* stars;       // stars shown at the end, 1..5
    int totalStars;          // _totalStartsAchieve
    const char* percentage;  // shown at the end
    // The score capped at the reachable score and rounded to a whole number, so 150 of 100 credits
    // 100. It is independent of the percentage: 1 of 300 reads 0 % but credits 1, while 0.4 of 100
    // earns a star and credits 0.
    int credit;
};

// The first value of each band, and the band edges below them: the bar counts in 0.01f steps,
// which land exactly on these (counted in doubles, 31, 51, 71 or 91 would stop one short and
// 100 would read 99).
const BarCase kBars[] = {
    {30, 100, "10000", 1, "30", 30},   {31, 100, "11000", 2, "31", 31},  {50, 100, "11000", 2, "50", 50},
    {51, 100, "11100", 3, "51", 51},   {67, 100, "11100", 3, "67", 67},  {70, 100, "11100", 3, "70", 70},
    {71, 100, "11110", 4, "71", 71},   {90, 100, "11110", 4, "90", 90},  {91, 100, "11111", 5, "91", 91},
    {100, 100, "11111", 5, "100", 100}, {1, 300, "10000", 1, "0", 1},    {0.4f, 100, "10000", 1, "0", 0},
    {150, 100, "11111", 5, "100", 100}, {2.5f, 2, "11111", 5, "100", 2},
};

TEST(ResultsBarTest, StarsPercentageAndCreditByBand) {
    for (const BarCase& c : kBars) {
        // A fresh host per case is required: results run once per play, and the constructor
        // empties the credit list, so exactly one credit is expected below.
        ResultsHost host;
        host.score->CurrentScore = c.score;
        host.score->TotalScore = c.reachable;
        host.popup().Setup();
        // Stops in the frame that adds the credit, so everything checked below must be final by
        // then. A full bar needs about 106 frames, well under the 500-frame limit.
        host.RunResults();
        const std::string label = std::to_string(c.score) + "/" + std::to_string(c.reachable);
        EXPECT_EQ(host.Stars(), c.stars) << label;
        EXPECT_EQ(host.popup()._totalStartsAchieve, c.totalStars) << label;
        EXPECT_EQ(host.popup()._progressBarPercentageTxt->text, c.percentage) << label;
        EXPECT_EQ(host.popup()._scoreTxt->text, std::to_string(c.credit)) << label;
        EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{c.credit}) << label;
        EXPECT_FALSE(host.popup().optionMenu->activeSelf()) << label;
        EXPECT_TRUE(host.popup().resultsPopup->activeSelf()) << label;
    }
}

TEST(ResultsBarTest, BarFillsOnePercentEveryStepAfterATenthOfASecond) {
    ResultsHost host;
    host.score->CurrentScore = 67;
    host.score->TotalScore = 100;
    host.popup().Setup();
    EXPECT_EQ(host.popup()._progressBarPercentageTxt->text, "67") << "the exact share shows first";
    EXPECT_EQ(host.EventNames().back(), "Song Finished PopUp_2");
    host.Frames(4);  // 0.08 s: still waiting
    EXPECT_TRUE(host.popup().optionMenu->activeSelf());
    EXPECT_EQ(host.popup()._progressBarPercentageTxt->text, "67");
    host.Frames(1);  // 0.1 s: the option menu goes, the bar starts 0.02 s later
    EXPECT_FALSE(host.popup().optionMenu->activeSelf());
    // Frame 6 after Setup shows 0 and each later frame adds one percent, so 67 takes 68 frames.
    for (int p = 0; p <= 67; ++p) {
        host.Frames(1);
        ASSERT_EQ(host.popup()._progressBarPercentageTxt->text, std::to_string(p));
        EXPECT_NEAR(host.popup()._progressBarImg->fillAmount, p / 100.0f, 1e-5f);
        // The credit must be absent through 66 and present in the very frame that shows 67,
        // neither earlier nor a frame later.
        EXPECT_EQ(PlayfabManager::Credits().empty(), p < 67) << p;
    }
    EXPECT_EQ(host.popup()._scoreTxt->text, "67");
}

TEST(ResultsBarTest, FinishEventsCarryTheSongAndWhatWasShown) {
    ResultsHost host;
    host.score->CurrentScore = 67;
    host.score->TotalScore = 100;
    host.popup().Setup();
    host.RunResults();
    const auto first = host.analytics.EventsNamed("Song Finished PopUp_2");
    const auto last = host.analytics.EventsNamed("Song Finished PopUp");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(last.size(), 1u);
    // This compares the entries themselves, not their contents, so it relies on earlier events
    // being stored before later ones.
    EXPECT_LT(first[0], last[0]) << "the _2 event comes first";
    const sdk::EventProperties& p = last[0]->properties;
    // The list is compared in order, so adding, renaming or moving a property fails here.
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"artist", "event_type", "genre", "name", "song_id", "youtube_link",
                                                  "percentage_accuracy_earned", "stars_earned", "score_earned",
                                                  "game_mode"}));
    EXPECT_EQ(p.GetString("artist"), "Beethoven");
    EXPECT_EQ(p.GetString("event_type"), "Song Finished PopUp");
    EXPECT_EQ(p.GetString("genre"), "classical");
    EXPECT_EQ(p.GetString("name"), "Ode to Joy");
    EXPECT_EQ(p.GetString("song_id"), "ode");
    EXPECT_EQ(p.GetString("youtube_link"), "https://youtu.be/ode");
    EXPECT_EQ(p.GetString("percentage_accuracy_earned"), "67");
    // Stars are sent as a 64-bit integer, while the percentage and the score are sent as text.
    EXPECT_EQ(*p.Find("stars_earned"), sdk::PropertyValue(int64_t{3}));
    EXPECT_EQ(p.GetString("score_earned"), "67");
    EXPECT_EQ(p.GetString("game_mode"), "ScreenPiano");
    // The _2 event leaves during Setup, before the bar has counted anything, so its stars and
    // score are still zero.
    EXPECT_EQ(*first[0]->properties.Find("stars_earned"), sdk::PropertyValue(int64_t{0}));
    EXPECT_EQ(first[0]->properties.GetString("score_earned"), "0");
}

TEST(ResultsBarTest, NothingEarnedOrNothingReachableShowsAnEmptyPopupAndCreditsZero) {
    // Covers zero, negative and NaN scores, and a reachable score of zero or infinity. NaN makes
    // every ordered comparison false, so a check such as earned <= 0 alone would not catch it.
    const std::pair<float, float> cases[] = {{0, 100}, {-3, 100}, {5, 0}, {0, 0}, {NAN, 100}, {5, INFINITY}};
    for (const auto& [earned, reachable] : cases) {
        ResultsHost host;
        host.score->CurrentScore = earned;
        host.score->TotalScore = reachable;
        host.popup().Setup();
        EXPECT_EQ(host.popup()._progressBarPercentageTxt->text, "0") << earned << "/" << reachable;
        host.RunResults();
        // One credit of 0 is still recorded, which differs from an empty list: the results ran to
        // their end, and RunResults can see it.
        EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{0}) << earned << "/" << reachable;
        EXPECT_EQ(host.Stars(), "00000");
        EXPECT_EQ(host.popup()._totalStartsAchieve, 0);
        EXPECT_EQ(host.popup()._scoreTxt->text, "0");
        EXPECT_EQ(host.popup()._progressBarPercentageTxt->text, "0");
        EXPECT_EQ(host.popup()._progressBarImg->fillAmount, 0);
        const auto finished = host.analytics.EventsNamed("Song Finished PopUp");
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0]->properties.GetString("percentage_accuracy_earned"), "0");
    }
}

TEST(ResultsBarTest, ResultsRunOncePerPlayUntilTheStartButton) {
    ResultsHost host;
    host.score->CurrentScore = 67;
    host.score->TotalScore = 100;
    engine::LogCapture log;
    host.popup().Setup();
    host.popup().Setup();  // the speed sampler reaching the results too
    host.RunResults();
    host.popup().Setup();  // play restarted after the end, without the start button
    // Four seconds, far longer than the 73 frames a run to 67 takes, so a wrongly started second
    // run would have credited by now.
    host.Frames(200);
    EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{67});
    EXPECT_EQ(host.analytics.EventsNamed("Song Finished PopUp").size(), 1u);
    EXPECT_EQ(host.analytics.EventsNamed("Song Finished PopUp_2").size(), 1u);
    // Counts every call to Setup, including the two that were turned away.
    EXPECT_EQ(host.popup().resultsOpened, 3);
    EXPECT_TRUE(log.Contains("Results already shown for this play"));

    // The start button of the song popup begins a new play: score cleared, popup reset.
    host.popup()._startBtn->Click();
    EXPECT_EQ(host.score->CurrentScore, 0);
    EXPECT_EQ(host.score->TotalScore, 0);
    EXPECT_EQ(host.Stars(), "00000");
    EXPECT_EQ(host.popup()._scoreTxt->text, "0");
    // The start button re-arms the results; without this the next Setup would be refused like the
    // ones above.
    EXPECT_FALSE(host.popup().ResultsRunThisPlay());
    host.score->CurrentScore = 20;
    host.score->TotalScore = 40;
    host.popup().Setup();
    host.RunResults();
    // A new play adds to the credits and does not replace them. 20 of 40 is 50 %, the top of the
    // two-star band.
    EXPECT_EQ(PlayfabManager::Credits(), (std::vector<int32_t>{67, 20}));
    EXPECT_EQ(host.Stars(), "11000");
    EXPECT_EQ(PlayfabManager::CreditedTotal(), 87);
}

TEST(ResultsBarTest, ScoreRoundsHalfToEven) {
    // 66.5 and 67.5 are exact in a float, so they are true ties: they go to the even neighbours 66
    // and 68, where rounding half up would give 67 for the first.
    const std::pair<float, int> cases[] = {{66.5f, 66}, {67.5f, 68}, {67.4f, 67}, {67.6f, 68}};
    for (const auto& [earned, credit] : cases) {
        ResultsHost host;
        host.score->CurrentScore = earned;
        host.score->TotalScore = 100;
        host.popup().Setup();
        host.RunResults();
        EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{credit}) << earned;
        EXPECT_EQ(host.popup()._scoreTxt->text, std::to_string(credit)) << earned;
    }
}

TEST(ResultsBarTest, CreditsAreRecordedAndNegativeOnesRefused) {
    // No host is built here, so credits left by an earlier test must be cleared by hand.
    PlayfabManager::ClearCredits();
    engine::LogCapture log;
    PlayfabManager::AddClavoraDollar(5);
    PlayfabManager::AddClavoraDollar(-5);
    PlayfabManager::AddClavoraDollar(0);
    // The negative amount leaves no entry and one warning, while zero is accepted as an ordinary
    // credit.
    EXPECT_EQ(PlayfabManager::Credits(), (std::vector<int32_t>{5, 0}));
    EXPECT_EQ(PlayfabManager::CreditedTotal(), 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
