// The results in the window lead on, by clicks: "Replay" counts in and plays the song again,
// "Play next" plays the next song of its dashboard row, "Main menu" opens the dashboard on the
// page the song came from. The rating request of the fourth play shows on the results, not
// while the song plays, and not again once closed.
#include "DesktopAppFixture.h"
#include "app/core/session/GameManager.h"
#include "app/library/UI_pageDashboard.h"
#include "app/play/FeedbackManager.h"
#include "app/play/LetsClavoraCountDown.h"

namespace desktop_app_test {
namespace {

class ResultsLeadOnTest : public DesktopAppTest {
  protected:
    // The smallest window laid out for: every click below lands on its button.
    void SetUp() override {
        DesktopAppTest::SetUp();
        windowSize_ = {800, 600};
    }
    // The song's end, as the clock reaches it: the clock stops and the results open.
    static void EndTheSong() {
        NotefallPlayer::instance->isPlaying = false;
        UI_PopUpScreenManager::Instance()->Setup();
    }
    static bool ResultsShown() {
        UI_PopUpScreenManager* p = UI_PopUpScreenManager::Instance();
        return p && p->resultsPopup && p->resultsPopup->activeInHierarchy();
    }
    // The count-in's number on the screen, or empty.
    [[nodiscard]] std::string CountInShown() {
        auto* c = app_->Runtime().FindObjectOfType<LetsClavoraCountDown>();
        if (!c || !c->label || !c->label->gameObject().activeInHierarchy()) return {};
        return c->label->text;
    }
    [[nodiscard]] static std::string CurrentSong() {
        GameManager* g = GameManager::Instance();
        return g ? g->CurrentSelectedSong.id : std::string();
    }
};

TEST_F(ResultsLeadOnTest, ReplayPlayNextAndMainMenuLeadOnFromTheResults) {
    ASSERT_NO_FATAL_FAILURE(Open());
    app_->Settings().SetInt("SC", 3);  // the coming play scene is the fourth
    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    ASSERT_NO_FATAL_FAILURE(Click("Menu: Training"));
    StepFrames(40);
    ASSERT_NO_FATAL_FAILURE(TapSong("c_major_scale"));
    ASSERT_NO_FATAL_FAILURE(Click("Link: On-screen piano"));
    ASSERT_TRUE(OpenScene(scenes::kScreenPianoScene)) << SceneName();
    ASSERT_TRUE(StepUntil([] { return UI_PopUpScreenManager::Instance() && FeedbackManager::instance; }));
    StepFrames(12);

    // Start: the count-in counts 3, 2, 1, then the song plays; no request over the keyboard.
    ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_startBtn.Get()));
    EXPECT_EQ(CountInShown(), "3");
    StepFrames(70);
    EXPECT_EQ(CountInShown(), "2");
    ASSERT_TRUE(StepUntil([] { return NotefallPlayer::instance->isPlaying; }, 5));
    EXPECT_TRUE(StepUntil([&] { return CountInShown().empty(); }, 1)) << "the count-in goes as the song starts";
    EXPECT_FALSE(FeedbackManager::instance->ratingPopup->activeSelf()) << "not while the song plays";

    // The results ask for a rating; closed, it stays closed.
    EndTheSong();
    StepFrames(5);
    ASSERT_TRUE(ResultsShown());
    ASSERT_TRUE(FeedbackManager::instance->ratingPopup->activeSelf()) << "the fourth play's results ask";
    ASSERT_NO_FATAL_FAILURE(Click("RatingClose"));
    EXPECT_FALSE(FeedbackManager::instance->ratingPopup->activeSelf());

    // Replay: the results go, the count-in shows, the song plays again from its start.
    ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_replayBtn.Get()));
    EXPECT_FALSE(ResultsShown());
    EXPECT_FALSE(CountInShown().empty()) << "Replay counts in";
    EXPECT_EQ(Score(), 0) << "a new play starts from nothing";
    ASSERT_TRUE(StepUntil([] { return NotefallPlayer::instance->isPlaying; }, 5)) << "Replay plays";
    EndTheSong();
    StepFrames(5);
    ASSERT_TRUE(ResultsShown()) << "the replay has its own results";
    EXPECT_FALSE(FeedbackManager::instance->ratingPopup->activeSelf()) << "a closed request is not shown again";

    // Play next: the next song of the Training row, counted in and playing.
    ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_playNextBtn.Get()));
    ASSERT_TRUE(StepUntil([&] { return CurrentSong() == "five_finger_warmup" && SceneName() == scenes::kScreenPianoScene && !CountInShown().empty(); }, 30))
        << CurrentSong() << " in " << SceneName();
    ASSERT_TRUE(StepUntil([] { return NotefallPlayer::instance && NotefallPlayer::instance->isPlaying; }, 6));

    // Main menu: the dashboard, on the Training page.
    EndTheSong();
    StepFrames(5);
    ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_mainMenuBtn.Get()));
    ASSERT_TRUE(OpenScene("DASHBOARD")) << SceneName();
    StepFrames(30);
    UI_pageDashboard* dashboard = app_->Runtime().FindObjectOfType<UI_pageDashboard>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->currentPageId, 4) << "the Training page, where the song was chosen";
}

}  // namespace
}  // namespace desktop_app_test
