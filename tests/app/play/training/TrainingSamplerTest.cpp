// The training speed sampler: about once a second, while the clock plays, it samples the
// adapted speed; at the song's end it hands the average to the average-speed display once,
// which shows it and opens the results.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "tests/app/play/training/TrainingRig.h"

namespace training_test {
namespace {

size_t CountLines(const engine::LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const auto& e : log.Entries()) n += e.text == text;
    return n;
}

TEST(TrainingSamplerTest, AverageOfThePlayedSpeedsReachesTheDisplayAtTheEnd) {
    engine::LogCapture log;
    TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0));
    rig.Counts(10, 6);  // 0.35
    rig.Frames();
    rig.player->isPlaying = true;
    rig.Frames(60 * 3);
    const int crowded = rig.training->speedCount;
    EXPECT_GE(crowded, 2);
    EXPECT_NEAR(rig.training->speed, crowded * 0.35, 1e-4);

    rig.Counts(10, 0);  // 1.0
    rig.Frames(60 * 3);
    const int open = rig.training->speedCount - crowded;
    EXPECT_GE(open, 2);

    // A pause adds no samples.
    rig.player->isPlaying = false;
    rig.Frames(60 * 2);
    EXPECT_EQ(rig.training->speedCount, crowded + open);
    EXPECT_EQ(rig.results->resultsOpened, 0);
    EXPECT_EQ(CountLines(log, "calculate average speed 1 "), 0u);

    rig.player->IsSongReachedEnd = true;
    rig.Frames(70);
    const float average = (crowded * 0.35f + open * 1.0f) / static_cast<float>(crowded + open);
    EXPECT_TRUE(rig.training->isAverageCalculated);
    EXPECT_NEAR(rig.display->avgSpeed, average, 1e-5);
    EXPECT_EQ(rig.display->avgSpeedText->text, std::to_string(static_cast<int>(std::nearbyint(average * 100))) + "%");
    EXPECT_EQ(rig.results->resultsOpened, 1);
    EXPECT_EQ(CountLines(log, "calculate average speed 1 "), 1u);

    // The sampler ends after the hand-over: no more progress lines, no second hand-over.
    rig.Frames(60);
    const size_t progress = CountLines(log, "calculate average speed -2 ");
    rig.Frames(120);
    EXPECT_EQ(CountLines(log, "calculate average speed -2 "), progress);
    EXPECT_EQ(rig.results->resultsOpened, 1);
    // The fill runs to the average over 1.5 s.
    EXPECT_NEAR(rig.display->fillImage->fillAmount, average, 1e-6);
}

TEST(TrainingSamplerTest, LogsItsProgressEveryFrame) {
    engine::LogCapture log;
    TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0));
    rig.Frames(30);
    EXPECT_GE(CountLines(log, "calculate average speed -2 "), 30u);
    EXPECT_GE(CountLines(log, "calculate average speed -1 False False"), 29u);
    rig.Frames(60);
    EXPECT_GE(CountLines(log, "calculate average speed 0 "), 1u) << "a sampling point about once a second";
    EXPECT_EQ(rig.training->speedCount, 0) << "the clock is not playing";
    EXPECT_GT(rig.training->waitforFrames, 50);
}

TEST(TrainingSamplerTest, ATestingSceneSamplesNothing) {
    engine::LogCapture log;
    TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0), true);
    rig.player->isPlaying = true;
    rig.Frames(120);
    rig.player->IsSongReachedEnd = true;
    rig.Frames(120);
    EXPECT_EQ(CountLines(log, "calculate average speed -2 "), 0u);
    EXPECT_EQ(rig.results->resultsOpened, 0);
}

}  // namespace
}  // namespace training_test
