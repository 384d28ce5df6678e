// The song popup: what it shows of the chosen song, the song length text, the details panel
// before play and while paused, and the start button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "tests/app/play/results/ResultsHost.h"

namespace {

using testing_support::ResultsHost;

// Checks the song popup through its text fields, its panels and simulated clicks, mostly without
// running frames after the host is built. The host chooses the song and opens the scene, so the
// popup is already started and filled when a test body begins. Later changes to the chosen song
// reach the popup through SetSongTime or by re-enabling its object.
TEST(SongPopupTest, SongLengthReadsInMinutesAndSeconds) {
    // The length is rounded to whole seconds before it is split, so 59.6 becomes 1:00 and not
    // 0:60. The tie 62.5 goes to the even 62. Minutes are not carried into hours, and negative,
    // NaN or infinite lengths read as zero.
    const std::pair<double, const char*> cases[] = {
        {105, "1:45 min"},  {150, "2:30 min"}, {180, "3:00 min"},  {0, "0:00 min"},
        {59.4, "0:59 min"}, {59.6, "1:00 min"}, {90.3, "1:30 min"}, {62.5, "1:02 min"},
        {-5, "0:00 min"},   {NAN, "0:00 min"},  {INFINITY, "0:00 min"}, {3600, "60:00 min"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(UI_PopUpScreenManager::SongTimeText(seconds), text) << seconds;
}

TEST(SongPopupTest, ShowsTheChosenSongAndItsLengthOnceKnown) {
    ResultsHost host;
    EXPECT_EQ(host.popup()._songNameStartTxt->text, "Ode to Joy");
    EXPECT_EQ(host.popup()._songArtistStartTxt->text, "Beethoven");
    EXPECT_EQ(host.popup().currentSong.id, "ode");
    EXPECT_TRUE(host.popup()._isInitialize);
    EXPECT_TRUE(host.popup().StartSongListContainer->activeSelf());
    host.game->CurrentSelectedSong.timeTotal = 150;
    host.popup().SetSongTime();
    EXPECT_EQ(host.popup()._timeStartTxt->text, "2:30 min");
    // The unrounded seconds are kept beside the formatted text.
    EXPECT_DOUBLE_EQ(host.popup().shownSongTime, 150);
}

TEST(SongPopupTest, ReenablingRefillsFromTheChosenSong) {
    ResultsHost host;
    host.game->CurrentSelectedSong.title = "Für Elise";
    auto& managers = host.popup().gameObject();
    managers.SetActive(false);
    // No frame runs before the check, so the refill has to happen during the activation itself.
    managers.SetActive(true);
    EXPECT_EQ(host.popup()._songNameStartTxt->text, "Für Elise");
}

TEST(SongPopupTest, DetailsPanelFollowsPlayAndPause) {
    ResultsHost host;
    engine::LogCapture log;
    UI_PopUpScreenManager& popup = host.popup();
    popup.ShowSongDetailsAtTop(false);
    EXPECT_FALSE(popup.StartSongListContainer->activeSelf());
    EXPECT_TRUE(log.Contains("Song Popup opening"));
    popup.handleOnPlayBtnStateChanged(true);
    EXPECT_TRUE(popup.StartSongListContainer->activeSelf());
    popup._playPauseBtn->Click();  // pause
    // The flag is true while paused, which is also when the details panel is visible.
    EXPECT_TRUE(popup._isPlayPasue);
    EXPECT_TRUE(popup.StartSongListContainer->activeSelf());
    popup._playPauseBtn->Click();  // play again
    EXPECT_FALSE(popup._isPlayPasue);
    EXPECT_FALSE(popup.StartSongListContainer->activeSelf());
}

TEST(SongPopupTest, StartClearsTheScoreOnlyOnTheOnScreenPiano) {
    for (const char* scene : {"ScreenPiano", "Calibration + Notefall"}) {
        // The host gives both scenes the same score manager and game mode, so what differs is the
        // scene's name and the player component that comes with it.
        ResultsHost host(scene);
        host.score->CurrentScore = 12;
        host.score->TotalScore = 30;
        host.popup()._scoreTxt->text = "12";
        host.popup()._startBtn->Click();
        const bool screenPiano = std::string(scene) == "ScreenPiano";
        EXPECT_EQ(host.score->CurrentScore, screenPiano ? 0 : 12) << scene;
        EXPECT_EQ(host.popup()._scoreTxt->text, screenPiano ? "0" : "12") << scene;
        EXPECT_FALSE(host.popup().StartSongListContainer->activeSelf()) << scene;
    }
}

TEST(SongPopupTest, ScenesOwnButtonBindingsSurviveThePopupsStart) {
    // A binding made by the scene before the popup starts stays; the popup's own handler is
    // attached once.
    ResultsHost host;
    int sceneCalls = 0;
    host.popup()._replayBtn->onClick.AddListener([&] { ++sceneCalls; });
    // Dropping all listeners here would leave sceneCalls at 0, and adding without removing would
    // send the replay event twice.
    host.popup().Start();  // attaching again replaces the popup's own handler only
    // Opened first so that the check at the end proves the replay click closed it.
    host.popup().resultsPopup->SetActive(true);
    host.popup()._replayBtn->Click();
    EXPECT_EQ(sceneCalls, 1);
    EXPECT_EQ(host.analytics.EventsNamed("Replay song Button Click").size(), 1u);
    EXPECT_FALSE(host.popup().resultsPopup->activeSelf());
}

TEST(SongPopupTest, ResultsButtonsSendTheirEvents) {
    ResultsHost host;
    host.popup().resultsPopup->SetActive(true);
    host.popup()._playNextBtn->Click();
    host.popup()._mainMenuBtn->Click();
    const auto next = host.analytics.EventsNamed("PlayNext Button Click");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]->properties.GetString("name"), "Ode to Joy");
    EXPECT_EQ(host.analytics.EventsNamed("MainMenu Button Click").size(), 1u);
}

}  // namespace
