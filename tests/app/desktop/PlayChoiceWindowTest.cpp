// The page before a play, in the window with the mouse: a song on the dashboard, then a
// real-piano style and the keyboard size, then the start, which opens the training scene at
// the chosen difficulty so its tempo adapts.
#include "DesktopAppFixture.h"
#include "app/account/PreferencesManager.h"
#include "app/core/session/GameManager.h"
#include "app/play/TrainingMode.h"
#include "app/scenes/PrecalibrationScene.h"
#include "app/scenes/RealPianoScene.h"
#include "engine/ui/Text.h"

namespace desktop_app_test {
namespace {

TEST_F(DesktopAppTest, TheMouseChoosesHowToPlayAndTheTrainingAdapts) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    ASSERT_NO_FATAL_FAILURE(TapFirstSong());
    StepFrames(2);
    EXPECT_EQ(app_->Runtime().Find("Title")->GetComponent<engine::Text>()->text, scenes::kPrecalibrationTitle);
    ASSERT_NO_FATAL_FAILURE(Click("Style: Easy"));
    ASSERT_NO_FATAL_FAILURE(Click("Keys: 49"));
    StepFrames(2);
    GameManager* game = GameManager::Instance();
    EXPECT_EQ(game->gameMode, GameMode::RealPiano);
    EXPECT_EQ(game->gameDiff, GameDiff::Easy);
    ASSERT_NO_FATAL_FAILURE(Click("Link: Real piano"));
    ASSERT_TRUE(OpenScene(scenes::kRealPianoTrainingScene)) << SceneName();
    ASSERT_TRUE(StepUntil([] { return TrainingMode::instance.Get() != nullptr; }));
    StepFrames(2);
    EXPECT_EQ(PreferencesManager::user.keyboardSize, 49);
    ASSERT_GT(game->CurrentSelectedSong.norm_tile_per_second_easy, 0.0f) << "the bundled songs carry training targets";
    EXPECT_FLOAT_EQ(TrainingMode::instance->norm_tile_per_second, game->CurrentSelectedSong.norm_tile_per_second_easy)
        << "the easy targets are taken";
}

}  // namespace
}  // namespace desktop_app_test
