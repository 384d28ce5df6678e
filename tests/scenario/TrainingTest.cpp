// A training play in the scene "Calibration + Notefall Training": the adaptive tempo slows the
// song while a dense run crowds the bottom of the grid and returns to normal speed when the
// bottom empties; at the end the average of the speeds used reaches the average-speed display.
// The performance scene averages the clock's own speed.
#include <cmath>

#include "app/play/ScreenPiano_ScoreManager.h"
#include "tests/app/play/training/RealPianoSceneFixture.h"

namespace training_test {
namespace {

using scenario::Note;

// Eight notes a second for three seconds, a rest, then two single notes.
std::vector<Note> DenseRunThenRest() {
    std::vector<Note> notes;
    const char* names[] = {"C4", "E4", "G4", "C5"};
    for (int i = 0; i < 24; ++i) notes.push_back({60.0f * static_cast<float>(i), 1, names[i % 4], 0.1f});
    notes.push_back({3360, 1, "C4", 0.2f});
    notes.push_back({3840, 1, "G4", 0.2f});
    return notes;
}

Joystick::PianoSong Targets() {
    Joystick::PianoSong entry;
    entry.norm_tile_per_second_easy = 2;
    entry.slider_value_set_by_joystick_easy = 0.5f;
    entry.norm_tile_per_second_medium = 2;
    entry.slider_value_set_by_joystick_medium = 0.5f;
    entry.training_delta = 0.25f;
    return entry;
}

class TrainingTest : public RealPianoSceneFixture {};

TEST_F(TrainingTest, SpeedFollowsTheBarsOnScreenAndItsAverageIsTheResult) {
    const auto song = DenseRunThenRest();
    BuildRealPiano(song, scenes::kRealPianoTrainingScene, GameDiff::Easy, Targets());
    TrainingMode& training = Training();
    // The first bars stand in the bottom part before play: the speed adapts while the clock
    // waits, and the clock takes it when play starts.
    EXPECT_GT(training.numOf_Tiles_On_BottomGrid, 0);
    EXPECT_LT(training.notefall_and_Yt_Speed, 1.0f);
    EXPECT_FLOAT_EQ(player().speed, training.notefall_and_Yt_Speed);
    EXPECT_FALSE(player().isPlaying);

    StartButton().onClick.Invoke();
    float slowest = 1;
    bool backToNormal = false;
    for (int i = 0; i < 60 * 90 && !training.isAverageCalculated; ++i) {
        rt->Frame(kFrame);
        const float s = training.notefall_and_Yt_Speed;
        ASSERT_GT(s, 0.0f) << "the song never stops";
        ASSERT_LE(s, 1.0f) << "never faster than normal";
        ASSERT_NEAR(std::fmod(s * 100 + 0.25, 5.0), 0.25, 1e-3) << s << " is a step of 5 %";
        ASSERT_FLOAT_EQ(player().speed, s) << "the clock plays at the adapted speed";
        ASSERT_FLOAT_EQ(Video().VideoPlaybackSpeed(), training.tempSpeed);
        if (s < slowest) slowest = s;
        if (slowest < 0.6f && training.numOf_Tiles_On_BottomGrid == 0 && s == 1.0f) backToNormal = true;
    }
    EXPECT_LT(slowest, 0.6f) << "the dense run slows the song";
    EXPECT_TRUE(backToNormal) << "the rest plays at normal speed";
    EXPECT_EQ(sounded.size(), song.size()) << "every note is played, slowed or not";

    ASSERT_TRUE(training.isAverageCalculated);
    RealPiano_ScoreManager& display = *RealPiano_ScoreManager::instance;
    ASSERT_GT(training.speedCount, 0);
    const float average = training.speed / static_cast<float>(training.speedCount);
    EXPECT_FLOAT_EQ(display.avgSpeed, average);
    EXPECT_GT(display.avgSpeed, slowest);
    EXPECT_LT(display.avgSpeed, 1.0f);
    EXPECT_EQ(display.avgSpeedText->text, std::to_string(ScreenPiano_ScoreManager::RoundHalfEven(average * 100)) + "%");
    EXPECT_EQ(UI_PopUpScreenManager::instance->resultsOpened, 1) << "a training play's results open from the average";
    Frames(120);
    EXPECT_FLOAT_EQ(display.fillImage->fillAmount, average);
}

TEST_F(TrainingTest, MediumPullsTheSpeedHalfwayBackToNormal) {
    float slowest[2] = {1, 1};
    int n = 0;
    for (GameDiff diff : {GameDiff::Easy, GameDiff::Medium}) {
        TearDown();
        BuildRealPiano(DenseRunThenRest(), scenes::kRealPianoTrainingScene, diff, Targets());
        StartButton().onClick.Invoke();
        for (int i = 0; i < 60 * 12; ++i) {
            rt->Frame(kFrame);
            slowest[n] = std::min(slowest[n], Training().notefall_and_Yt_Speed);
        }
        ++n;
    }
    EXPECT_LT(slowest[0], 0.6f);
    EXPECT_GE(slowest[1], 0.5f) << "(speed + 1) / 2 never falls below one half";
    EXPECT_GT(slowest[1], slowest[0]);
}

TEST_F(TrainingTest, PerformanceScenePlaysAtItsOwnSpeedAndAveragesIt) {
    BuildRealPiano(DenseRunThenRest(), scenes::kRealPianoScene, GameDiff::Real, Targets());
    EXPECT_EQ(TrainingMode::instance.Get(), nullptr) << "no adaptive tempo in the performance scene";
    StartButton().onClick.Invoke();
    RealPiano_ScoreManager& display = *RealPiano_ScoreManager::instance;
    for (int i = 0; i < 60 * 30 && display.avgSpeedText->text.empty(); ++i) rt->Frame(kFrame);
    EXPECT_FLOAT_EQ(player().speed, 1.0f);
    EXPECT_FLOAT_EQ(display.avgSpeed, 1.0f);
    EXPECT_EQ(display.avgSpeedText->text, "100%");
    EXPECT_GE(UI_PopUpScreenManager::instance->resultsOpened, 1);
}

TEST_F(TrainingTest, ADenseChordBeforeASparseTailNeverStopsTheSong) {
    // Twelve keys at once against a target of a tenth of a note a second: the adaptation asks
    // for about 1 %, which must not round to a standstill in the bottom zone.
    std::vector<Note> notes;
    for (const char* key : {"C3", "E3", "G3", "C4", "E4", "G4", "C5", "E5", "G5", "C6", "E6", "G6"})
        notes.push_back({0, 1, key, 0.05f});
    notes.push_back({960, 1, "C4", 0.1f});
    notes.push_back({1920, 1, "G4", 0.1f});
    Joystick::PianoSong entry;
    entry.norm_tile_per_second_easy = 0.1f;
    entry.slider_value_set_by_joystick_easy = 0.5f;
    BuildRealPiano(notes, scenes::kRealPianoTrainingScene, GameDiff::Easy, entry);
    TrainingMode& training = Training();
    StartButton().onClick.Invoke();
    float slowest = 1;
    for (int i = 0; i < 60 * 600 && !training.isAverageCalculated; ++i) {
        rt->Frame(kFrame);
        slowest = std::min(slowest, training.notefall_and_Yt_Speed);
        ASSERT_GE(player().speed, TrainingMode::kSlowestSpeed) << "the bars keep falling";
    }
    EXPECT_FLOAT_EQ(slowest, TrainingMode::kSlowestSpeed) << "the chord asks for less than the slowest step";
    EXPECT_TRUE(training.isAverageCalculated) << "the song reaches its end";
    EXPECT_EQ(sounded.size(), notes.size());
}

}  // namespace
}  // namespace training_test
