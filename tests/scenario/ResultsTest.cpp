// The results of a play in the on-screen piano scene: the popup after the song's end, its
// stars, percentage and credit, one results run per play, sharing the result, the song length
// in the song popup and the rating request of the 4th play scene.
#include <fstream>
#include <sstream>

#include "app/content/ProjectConstants.h"
#include "app/library/PlayfabManager.h"
#include "app/play/FeedbackManager.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/services/AmplitudeController.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/SettingsStore.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/device/DesktopShareService.h"
#include "sdk/device/RasterScreenshotService.h"
#include "sdk/device/RecordingUrlOpener.h"
#include "tests/scenario/ScreenPianoFixture.h"
#include "tests/support/TempDir.h"

namespace scenario {
namespace {

// Checks what a finished play shows, credits and sends to analytics. Except for the song length
// check, the tests play a one-note song to its end and then step frames until the results are
// done, taking a new entry in the credit list as the sign. Where a test needs a given outcome, it
// overwrites the score in the gap between the end of play and the opening of the results. Credits,
// settings and the current services are global, so they are set up before the scene is built and
// cleared after each test.
class ResultsTest : public ScreenPianoFixture {
  protected:
    // The percentage bar advances once every 0.02 s, so frames of this length show each percent in
    // turn.
    static constexpr double kStep = 0.02;

    void SetUp() override {
        AmplitudeController::UseClient(&analytics);
        sdk::UrlOpener::SetCurrent(&urls);
        PlayfabManager::ClearCredits();
        engine::SettingsStore::Current().DeleteAll();
    }
    void TearDown() override {
        // The scene goes first, while the client and the opener are still in place; the global
        // pointers to this test's members are cleared after it.
        ScreenPianoFixture::TearDown();
        AmplitudeController::UseClient(nullptr);
        sdk::UrlOpener::SetCurrent(nullptr);
        sdk::ScreenshotService::SetCurrent(nullptr);
        sdk::ShareService::SetCurrent(nullptr);
        engine::DataDirectory::Override({});
        engine::SettingsStore::Current().DeleteAll();
    }

    // The play scene with the analytics sender started.
    void BuildPlay(const std::vector<Note>& notes) {
        Build(notes);
        rt->CreateObject("Analytics").AddComponent<AmplitudeController>();
        Frames(1);
    }
    UI_PopUpScreenManager& popup() { return *UI_PopUpScreenManager::instance; }
    ScreenPiano_ScoreManager& score() { return *ScreenPiano_ScoreManager::Instance; }
    // Five digits from the first star to the fifth, 1 for a shown one: "11100" is three stars.
    std::string Stars() {
        std::string s;
        for (auto* star :
             {&popup()._star1, &popup()._star2, &popup()._star3, &popup()._star4, &popup()._star5})
            s += (*star)->gameObject().activeSelf() ? '1' : '0';
        return s;
    }
    // Plays from the start until the clock has stopped past the song's end.
    void PlayPastTheEnd() {
        // Winds the notes back first, so a song that has ended can be played again in the same
        // scene.
        player().ResetNotefall();
        player().StartPlay();
        for (int i = 0; i < 60 * 20 && player().isPlaying; ++i) rt->Frame(kFrame);
        ASSERT_FALSE(player().isPlaying);
    }
    // Runs until the results have credited their score (or the song ended without results).
    void RunResults() {
        // Compares with the count at the call, since credits of earlier plays stay in the list. If
        // no results come, the wait ends after 600 steps, 12 s of scene time.
        const size_t credits = PlayfabManager::Credits().size();
        for (int i = 0; i < 60 * 10 && PlayfabManager::Credits().size() == credits; ++i)
            rt->Frame(kStep);
    }

    sdk::RecordingAnalyticsClient analytics;
    sdk::RecordingUrlOpener urls;
};

struct EndCase {
    float earned, reachable;
    const char* stars;
    int totalStars;
    const char* percentage;
    int credit;
};

class ResultsEndTest : public ResultsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ResultsEndTest, SongEndOpensTheResults) {
    const EndCase& c = GetParam();
    BuildPlay({{0, 1, "C4", 0.5f}});
    PlayPastTheEnd();
    // The clock opens the results a second after the end; the score is what the play earned.
    score().CurrentScore = c.earned;
    score().TotalScore = c.reachable;
    std::vector<std::pair<double, std::string>> steps;
    const size_t credits = PlayfabManager::Credits().size();
    for (int i = 0; i < 60 * 10 && PlayfabManager::Credits().size() == credits; ++i) {
        rt->Frame(kStep);
        const std::string& shown = popup()._progressBarPercentageTxt->text;
        // Stores a text with its time only when it changes, and only once the results have begun.
        if (popup().ResultsRunThisPlay() && (steps.empty() || steps.back().second != shown))
            steps.emplace_back(engine::Time::time, shown);
    }
    EXPECT_TRUE(popup().resultsPopup->activeSelf());
    EXPECT_EQ(Stars(), c.stars);
    EXPECT_EQ(popup()._totalStartsAchieve, c.totalStars);
    EXPECT_EQ(popup()._progressBarPercentageTxt->text, c.percentage);
    EXPECT_EQ(popup()._scoreTxt->text, std::to_string(c.credit));
    EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{c.credit});
    if (c.totalStars > 0) {
        // The bar counts up from 0 by one percent every 0.02 s.
        const int last = std::stoi(c.percentage);
        ASSERT_GE(steps.size(), static_cast<size_t>(last + 1));
        // Counts from the end, because another text may head the list: for 67 the run 0 to 67
        // takes the last 68 entries, so with 69 it begins at index 1.
        const size_t first = steps.size() - static_cast<size_t>(last + 1);
        for (int p = 0; p <= last; ++p) {
            const auto& [at, shown] = steps[first + static_cast<size_t>(p)];
            ASSERT_EQ(shown, std::to_string(p));
            if (p > 0) {
                EXPECT_NEAR(at - steps[first + static_cast<size_t>(p) - 1].first, kStep, 1e-6) << p;
            }
        }
    }
    const auto finished = analytics.EventsNamed("Song Finished PopUp");
    const auto first = analytics.EventsNamed("Song Finished PopUp_2");
    ASSERT_EQ(finished.size(), 1u);
    ASSERT_EQ(first.size(), 1u);
    // This compares pointers, not contents: the `_2` event must lie ahead of the other, which is
    // the order of recording when both sit in one contiguous list.
    EXPECT_LT(first[0], finished[0]);
    EXPECT_EQ(*finished[0]->properties.Find("stars_earned"),
              sdk::PropertyValue(int64_t{c.totalStars}));
    EXPECT_EQ(finished[0]->properties.GetString("score_earned"), std::to_string(c.credit));
    EXPECT_EQ(finished[0]->properties.GetString("percentage_accuracy_earned"), c.percentage);
}

// 150 of 100 must stop at 100 percent, five stars and a credit of 100. A score of 0 shows no stars
// but is still credited.
INSTANTIATE_TEST_SUITE_P(Scores, ResultsEndTest,
                         ::testing::Values(EndCase{67, 100, "11100", 3, "67", 67},
                                           EndCase{150, 100, "11111", 5, "100", 100},
                                           EndCase{0, 100, "00000", 0, "0", 0}));

TEST_F(ResultsTest, OneResultsRunPerPlayTheStartButtonBeginsTheNext) {
    BuildPlay({{0, 1, "C4", 0.5f}});
    PlayPastTheEnd();
    score().CurrentScore = 67;
    score().TotalScore = 100;
    RunResults();
    ASSERT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{67});

    // Played again after the end without the start button: the end comes again, the results
    // and the credit do not.
    PlayPastTheEnd();
    // 180 steps are 3.6 s, well past the one second between the end and the results. `RunResults`
    // would wait out its full limit here, as no credit comes.
    for (int i = 0; i < 60 * 3; ++i) rt->Frame(kStep);
    // The second end still raises this counter, so the unchanged credits and event count are what
    // show that the results did not run again.
    EXPECT_EQ(popup().resultsOpened, 2);
    EXPECT_EQ(PlayfabManager::Credits(), std::vector<int32_t>{67});
    EXPECT_EQ(analytics.EventsNamed("Song Finished PopUp").size(), 1u);

    // The start button clears the score; the note then passes unplayed: nothing earned.
    popup()._startBtn->Click();
    EXPECT_EQ(score().CurrentScore, 0);
    EXPECT_EQ(Stars(), "00000");
    EXPECT_FALSE(popup().StartSongListContainer->activeSelf());
    PlayPastTheEnd();
    RunResults();
    // Shows that the zero comes from an unplayed note and not from a missing one: its entry adds 1
    // and its time in the zone the rest.
    EXPECT_GT(score().TotalScore, 1) << "the note counted towards the reachable score";
    EXPECT_EQ(PlayfabManager::Credits(), (std::vector<int32_t>{67, 0}));
    EXPECT_EQ(Stars(), "00000");
    EXPECT_EQ(popup()._scoreTxt->text, "0");
    EXPECT_EQ(analytics.EventsNamed("Song Finished PopUp").size(), 2u);
}

TEST_F(ResultsTest, SongPopupShowsTheSongLength) {
    // 150 s is 2 minutes and 30 seconds. Nothing has to be played, as the popup has its text once
    // the scene is built.
    BuildPlay({{71760, 1, "C4", 0.5f}});  // ends at 149.5 + 0.5 = 150 s
    EXPECT_EQ(popup()._timeStartTxt->text, "2:30 min");
    EXPECT_TRUE(popup().StartSongListContainer->activeSelf());
}

// Reads in binary so that line ends are not converted, which would alter the picture's first
// bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ResultsTest, ShareWritesThePictureAndTheText) {
    // Declared first, so it is destroyed last, after the services that were given paths inside it.
    testing_support::TempDir dir;
    engine::DataDirectory::Override(dir / "data");
    sdk::RasterScreenshotService shots({320, 180});
    sdk::DesktopShareService share(dir / "shared");
    sdk::ScreenshotService::SetCurrent(&shots);
    sdk::ShareService::SetCurrent(&share);
    BuildPlay({{0, 1, "C4", 0.5f}});
    PlayPastTheEnd();
    score().CurrentScore = 80;
    score().TotalScore = 100;
    RunResults();
    popup()._shareBtn->Click();
    const std::string picture = ReadAll(dir / "shared/score.png");
    EXPECT_EQ(picture.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(ReadAll(dir / "shared/share.txt"),
              std::string("title: ") + ProjectConstants::APP_SHARE_TITLE +
                  "\nsubject: Can you beat my score?\ntext: Can you beat my score?\nlink: " +
                  ProjectConstants::APP_SHARE_URL + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "data/cache/score.png")) << "the screenshot itself";
    const auto clicked = analytics.EventsNamed("Share Button Clicked");
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0]->properties.GetString("score_earned"), "80");
}

TEST_F(ResultsTest, FourthPlaySceneAsksForARatingOnItsResultsAndOneStarOpensTheStore) {
    // Must come after `SetUp` has wiped the settings and before the scene is built; with 3 stored,
    // this scene becomes the fourth.
    engine::SettingsStore::Current().SetInt("SC", 3);
    BuildPlay({{0, 1, "C4", 0.5f}});
    FeedbackManager& feedback = *FeedbackManager::instance;
    EXPECT_FALSE(feedback.ratingPopup->activeSelf()) << "never over the keyboard while the song plays";
    // An assertion inside the helper ends only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(PlayPastTheEnd());
    RunResults();
    ASSERT_TRUE(feedback.ratingPopup->activeSelf());
    EXPECT_FALSE(feedback.feedbackPopup->activeSelf());
    feedback.GivenRating(1);
    EXPECT_EQ(analytics.Events().back().name, "Feedback_1star");
    EXPECT_EQ(urls.Requests(), std::vector<std::string>{"market://details?id=com.clavora.piano"});
    EXPECT_FALSE(feedback.ratingPopup->activeSelf());
}

}  // namespace
}  // namespace scenario
