// Pictures of the running app for the documentation, taken from the window under Xvfb: the
// first page, the settings page, the page that chooses how to play, the song popup, the middle of a song played by the
// scripted learner, the results, the hit line, and the small (800x600) and full-HD layouts. Runs only when
// CLAVORA_SCREENSHOT_DIR names the folder to write them to:
//   CLAVORA_SCREENSHOT_DIR=$PWD/docs/screenshots build/tests/test_app
//   --gtest_filter='DocsScreenshots*'
#include <cstdlib>

#include "DesktopAppFixture.h"
#include "app/core/notes/HitLine.h"
#include "app/jobs/AutoplayLearner.h"
#include "app/library/PlayfabManager.h"

namespace desktop_app_test {
namespace {

class DocsScreenshots : public DesktopAppTest {
  protected:
    void Shot(const std::filesystem::path& dir, const std::string& name) {
        const auto written = app_->Shell().SaveScreenshot(dir / name);
        ASSERT_TRUE(written.Ok()) << written.error;
        std::cout << "wrote " << (dir / name).string() << "\n";
    }
};

TEST_F(DocsScreenshots, OfTheAppFromTheFirstPageToTheResults) {
    const char* target = std::getenv("CLAVORA_SCREENSHOT_DIR");
    if (!target || !*target)
        GTEST_SKIP() << "set CLAVORA_SCREENSHOT_DIR to write the documentation's pictures";
    const std::filesystem::path dir = target;
    std::filesystem::create_directories(dir);
    PlayfabManager::ClearCredits();
    ASSERT_NO_FATAL_FAILURE(Open());

    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    StepFrames(10);
    ASSERT_NO_FATAL_FAILURE(Shot(dir, "dashboard.png"));
    ASSERT_NO_FATAL_FAILURE(Click("Menu: Settings"));
    StepFrames(40);
    ASSERT_NO_FATAL_FAILURE(Shot(dir, "settings.png"));
    ASSERT_NO_FATAL_FAILURE(Click("Menu: Welcome"));
    StepFrames(40);

    ASSERT_NO_FATAL_FAILURE(TapFirstSong());
    ASSERT_NO_FATAL_FAILURE(Click("Style: Easy"));
    StepFrames(10);
    ASSERT_NO_FATAL_FAILURE(Shot(dir, "choose-how-to-play.png"));
    ASSERT_NO_FATAL_FAILURE(Click("Link: On-screen piano"));
    ASSERT_TRUE(OpenScene(scenes::kScreenPianoScene));
    ASSERT_TRUE(StepUntil([] {
        return UI_PopUpScreenManager::Instance() && UI_PopUpScreenManager::Instance()->_startBtn;
    }));
    StepFrames(60);
    ASSERT_NO_FATAL_FAILURE(Shot(dir, "song-popup.png"));

    ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_startBtn.Get()));
    ASSERT_TRUE(
        StepUntil([] { return NotefallPlayer::instance && NotefallPlayer::instance->isPlaying; }));
    app_->Runtime().CreateObject("Learner").AddComponent<AutoplayLearner>();
    StepFrames(60 * 9);
    ASSERT_NO_FATAL_FAILURE(Shot(dir, "mid-song.png"));
    // A bar on the hit line, lit while it crosses.
    ASSERT_TRUE(StepUntil([] {
        for (HitLine* line : engine::Runtime::Current().FindObjectsOfType<HitLine>())
            if (line->Crossing() > 0) return true;
        return false;
    }));
    StepFrames(6);
    ASSERT_NO_FATAL_FAILURE(Shot(dir, "hit-line.png"));

    ASSERT_TRUE(StepUntil([] { return !PlayfabManager::Credits().empty(); }, 120)) << "no results";
    StepFrames(60);
    ASSERT_NO_FATAL_FAILURE(Shot(dir, "results.png"));
}

// The smallest window laid out for and a full-HD one: a song playing with its count-in, then
// its results.
TEST_F(DocsScreenshots, OfTheSmallAndTheLargeLayout) {
    const char* target = std::getenv("CLAVORA_SCREENSHOT_DIR");
    if (!target || !*target)
        GTEST_SKIP() << "set CLAVORA_SCREENSHOT_DIR to write the documentation's pictures";
    const std::filesystem::path dir = target;
    std::filesystem::create_directories(dir);
    for (const Size size : {Size{800, 600}, Size{1920, 1080}}) {
        TearDown();
        SetUp();
        windowSize_ = size;
        const std::string suffix = "-" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png";
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_NO_FATAL_FAILURE(OpenOnScreenPiano("hot_cross_buns"));
        ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_startBtn.Get()));
        StepFrames(20);
        ASSERT_NO_FATAL_FAILURE(Shot(dir, "count-in" + suffix));
        ASSERT_TRUE(StepUntil([] { return NotefallPlayer::instance && NotefallPlayer::instance->isPlaying; }));
        app_->Runtime().CreateObject("Learner").AddComponent<AutoplayLearner>();
        StepFrames(60 * 6);
        ASSERT_NO_FATAL_FAILURE(Shot(dir, "play" + suffix));
        // The song's end, as the clock reaches it.
        NotefallPlayer::instance->isPlaying = false;
        UI_PopUpScreenManager::Instance()->Setup();
        StepFrames(150);
        ASSERT_NO_FATAL_FAILURE(Shot(dir, "results" + suffix));
    }
}

}  // namespace
}  // namespace desktop_app_test
