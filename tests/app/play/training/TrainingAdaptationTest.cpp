// The adaptive tempo of the training styles: from the bars counted on the grid, the song's
// target density and the learner's nudge to the speed applied to notes and video, its text,
// its fill and the video's sound volume.
#include <gtest/gtest.h>

#include "tests/app/play/training/TrainingRig.h"

namespace training_test {
namespace {

struct AdaptCase {
    const char* name;
    GameDiff diff;
    Joystick::PianoSong song;
    int whole, bottom;
    float speed;
    const char* text;
    float volume;
};

TEST(TrainingAdaptationTest, SpeedFromCountsTargetsAndDifficulty) {
    const AdaptCase cases[] = {
        {"easy, capped at normal speed", GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0), 4, 2, 1.0f, "100%", 1.0f},
        {"easy, crowded bottom", GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0), 10, 6, 0.35f, "35%", 0.35f},
        {"medium, pulled halfway back", GameDiff::Medium, TrainingSong(0, 0, 2, 0.5f), 10, 6, 0.70f, "70%", 0.70f},
        {"no bars at the bottom", GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0), 10, 0, 1.0f, "100%", 1.0f},
        {"no bars at all", GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0), 0, 0, 1.0f, "100%", 1.0f},
        {"no training fields", GameDiff::Easy, Joystick::PianoSong{}, 10, 6, 1.0f, "100%", 1.0f},
        {"medium reads only the medium fields", GameDiff::Medium, TrainingSong(2, 0.5f, 0, 0), 10, 6, 1.0f, "100%",
         1.0f},
        {"easy reads only the easy fields", GameDiff::Easy, TrainingSong(0, 0, 2, 0.5f), 10, 6, 1.0f, "100%", 1.0f},
        // No targets for the performance difficulty: normal speed, not a stopped song.
        {"difficulty without targets", GameDiff::Real, TrainingSong(2, 0.5f, 2, 0.5f), 10, 6, 1.0f, "100%", 1.0f},
        {"no difficulty chosen", GameDiff::Idle, TrainingSong(2, 0.5f, 2, 0.5f), 10, 6, 1.0f, "100%", 1.0f},
    };
    for (const AdaptCase& c : cases) {
        TrainingRig rig(c.diff, c.song);
        rig.Counts(c.whole, c.bottom);
        rig.Frames();
        const TrainingMode& t = *rig.training;
        EXPECT_FLOAT_EQ(t.notefall_and_Yt_Speed, c.speed) << c.name;
        EXPECT_EQ(rig.text->text, c.text) << c.name;
        EXPECT_FLOAT_EQ(rig.fill->fillAmount, c.speed) << c.name;
        EXPECT_FLOAT_EQ(rig.player->speed, c.speed) << c.name << ": the clock plays at the speed";
        EXPECT_FLOAT_EQ(rig.video->VideoPlaybackSpeed(), c.speed) << c.name << ": the video plays at the speed";
        EXPECT_FLOAT_EQ(rig.sound->GetDirectAudioVolume(0), c.volume) << c.name;
        EXPECT_FLOAT_EQ(t.tempSpeed, c.speed) << c.name;
    }
}

TEST(TrainingAdaptationTest, IntermediateValuesOfTheWorkedExamples) {
    {
        TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0));
        rig.Counts(4, 2);
        rig.Frames();
        const TrainingMode& t = *rig.training;
        EXPECT_NEAR(t.sumproduct_collider_full, 2.2, 1e-5);
        EXPECT_NEAR(t.tile_per_sec, 1.9643, 1e-4);
        EXPECT_NEAR(t.normed_ratio, 1.0182, 1e-4);
        EXPECT_NEAR(t.slider_set_by_user_conv, 1.0, 1e-6);
        EXPECT_NEAR(t.user_ratio, 1.0182, 1e-4);
        EXPECT_FLOAT_EQ(t.speed_4, 1.0f) << "capped by the ideal speed";
    }
    {
        TrainingRig rig(GameDiff::Medium, TrainingSong(0, 0, 2, 0.5f));
        rig.Counts(10, 6);
        rig.Frames();
        const TrainingMode& t = *rig.training;
        EXPECT_NEAR(t.sumproduct_collider_full, 6.4, 1e-5);
        EXPECT_NEAR(t.tile_per_sec, 5.7143, 1e-4);
        EXPECT_NEAR(t.speed_4, 0.35, 1e-5);
        EXPECT_NEAR(t.speed_5, 0.675, 1e-5);
        EXPECT_FLOAT_EQ(t.notefall_and_Yt_Speed, 0.70f) << "0.675 -> 0.68 -> 13.6 -> 14 -> 0.70";
    }
}

TEST(TrainingAdaptationTest, QuantisesToStepsOfFivePercent) {
    const std::pair<float, float> steps[] = {{0.35f, 0.35f}, {0.68f, 0.70f}, {0.33f, 0.35f}, {0.32f, 0.30f},
                                             {0.125f, 0.10f}, {1.0f, 1.0f}, {2.0f, 2.0f},   {0.0f, 0.0f}};
    for (auto [in, out] : steps) EXPECT_FLOAT_EQ(TrainingMode::QuantiseSpeed(in), out) << in;
    EXPECT_EQ(TrainingMode::PercentText(0.05f), "5%");
    EXPECT_EQ(TrainingMode::PercentText(0.3f), "30%");
    EXPECT_EQ(TrainingMode::PercentText(0.55f), "55%");
    EXPECT_EQ(TrainingMode::PercentText(1.25f), "125%");
}

TEST(TrainingAdaptationTest, TheNudgeOfTheSliderMovesTheSpeed) {
    {
        // Top: base 0.5 + 0.5 reads as twice the speed, so the crowded bottom plays at 0.7.
        TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0, 0.5f));
        rig.Counts(10, 6);
        rig.Frames();
        EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, 0.35f);
        rig.slider->SetValue(0.95f);
        rig.Click();
        EXPECT_FLOAT_EQ(rig.training->slider_Output, 1.0f);
        EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, 0.70f);
        EXPECT_EQ(rig.text->text, "70%");
        // Back to the middle: the nudge is gone.
        rig.slider->SetValue(0.6f);
        rig.Click();
        EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, 0.35f);
    }
    {
        // Bottom: base 0.5 - 0.25 halves the speed the learner asks for.
        TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0, 0.25f));
        rig.Counts(4, 2);
        rig.Frames();
        rig.slider->SetValue(0.05f);
        rig.Click();
        EXPECT_FLOAT_EQ(rig.slider->value(), 0.0f);
        EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, 0.5f);
        EXPECT_FLOAT_EQ(rig.player->speed, 0.5f);
    }
}

TEST(TrainingAdaptationTest, VideoAndClockAreOnlyTouchedWhenTheSpeedChanges) {
    TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0));
    rig.Counts(10, 6);
    rig.Frames();
    ASSERT_FLOAT_EQ(rig.player->speed, 0.35f);
    // Someone else sets the clock and the video: an unchanged adapted speed leaves them.
    rig.player->speed = 0.8f;
    rig.video->ChangeVideoSpeed(0.8f);
    rig.Frames(5);
    EXPECT_FLOAT_EQ(rig.player->speed, 0.8f);
    EXPECT_FLOAT_EQ(rig.video->VideoPlaybackSpeed(), 0.8f);
    // The bottom empties: normal speed, applied at once, and the sound back to full volume.
    rig.Counts(10, 0);
    rig.Frames();
    EXPECT_FLOAT_EQ(rig.player->speed, 1.0f);
    EXPECT_FLOAT_EQ(rig.video->VideoPlaybackSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(rig.sound->GetDirectAudioVolume(0), 1.0f);
}

TEST(TrainingAdaptationTest, ADifficultyResetDuringPlayKeepsTheLastSpeed) {
    TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0));
    rig.Counts(10, 6);
    rig.Frames();
    ASSERT_FLOAT_EQ(rig.player->speed, 0.35f);
    rig.game->gameDiff = GameDiff::Idle;  // the mode choice was reset while the scene still runs
    rig.Counts(12, 7);
    rig.Frames(10);
    EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, 0.35f) << "neither 0 (a stopped song) nor a jump";
    EXPECT_FLOAT_EQ(rig.player->speed, 0.35f);
}

TEST(TrainingAdaptationTest, TestingSceneOnlySnapsTheSlider) {
    TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0, 0.2f), true);
    rig.Counts(10, 6);
    rig.Frames(3);
    EXPECT_FLOAT_EQ(rig.player->speed, 1.0f) << "the clock keeps its own speed";
    EXPECT_EQ(rig.text->text, "");
    EXPECT_FLOAT_EQ(rig.training->training_delta, 0.0f) << "the song record is not read";
    rig.training->training_delta = 0.2f;
    rig.slider->SetValue(0.9f);
    rig.Click();
    EXPECT_FLOAT_EQ(rig.slider->value(), 1.0f);
    EXPECT_FLOAT_EQ(rig.training->slider_delta_value, 0.2f);
}

TEST(TrainingAdaptationTest, StartPutsTheSliderInTheMiddle) {
    TrainingRig rig(GameDiff::Easy, TrainingSong(2, 0.5f, 0, 0));
    rig.slider->maxValue = 4;
    rig.slider->SetValue(3);
    rig.Frames();
    EXPECT_FLOAT_EQ(rig.slider->maxValue, 1.0f);
    EXPECT_FLOAT_EQ(rig.slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(rig.training->weighted_seconds_on_grid, 1.12f);
}

TEST(TrainingAdaptationTest, TheSpeedNeverFallsBelowItsSlowestStep) {
    // A crowded bottom against a low target asks for about 1 %: that rounds to no speed at all,
    // which would stop the bars for good. The slowest step is applied instead.
    const struct {
        const char* name;
        GameDiff diff;
        Joystick::PianoSong song;
        int whole, bottom;
    } cases[] = {
        {"easy, 1 % asked", GameDiff::Easy, TrainingSong(0.1f, 0.5f, 0, 0), 10, 10},
        {"easy, 2 % asked", GameDiff::Easy, TrainingSong(0.2f, 0.5f, 0, 0), 12, 10},
        {"easy, far below", GameDiff::Easy, TrainingSong(0.001f, 0.5f, 0, 0), 200, 150},
    };
    for (const auto& c : cases) {
        TrainingRig rig(c.diff, c.song);
        rig.Counts(c.whole, c.bottom);
        rig.Frames();
        EXPECT_LT(rig.training->speed_user_output, 0.025f) << c.name << ": the fixture asks for less than one step";
        EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, TrainingMode::kSlowestSpeed) << c.name;
        EXPECT_FLOAT_EQ(rig.player->speed, 0.05f) << c.name << ": the clock keeps moving";
        EXPECT_EQ(rig.text->text, "5%") << c.name;
    }
}

TEST(TrainingAdaptationTest, TheFirstAdaptedSpeedIsAlwaysApplied) {
    // The clock was left at another speed; the first adapted value reaches it even when it
    // equals what tempSpeed starts with.
    TrainingRig rig(GameDiff::Easy, TrainingSong(0.001f, 0.5f, 0, 0));
    rig.player->speed = 1.25f;
    rig.video->ChangeVideoSpeed(1.25f);
    rig.training->tempSpeed = TrainingMode::kSlowestSpeed;
    rig.Counts(200, 150);
    rig.Frames();
    EXPECT_FLOAT_EQ(rig.player->speed, 0.05f);
    EXPECT_FLOAT_EQ(rig.video->VideoPlaybackSpeed(), 0.05f);
    EXPECT_FLOAT_EQ(rig.sound->GetDirectAudioVolume(0), 0.05f);
}

TEST(TrainingAdaptationTest, TheSlowestSliderSettingIsTheSlowestSpeed) {
    // A base not above the nudge: the slider's bottom asks for no speed, which used to read as
    // normal speed. Crowded or not, the bottom is never faster than the middle.
    for (float base : {0.25f, 0.2f}) {
        TrainingRig rig(GameDiff::Easy, TrainingSong(2, base, 0, 0, 0.25f));
        rig.Counts(10, 6);
        rig.Frames();
        const float middle = rig.training->notefall_and_Yt_Speed;
        rig.slider->SetValue(0.05f);
        rig.Click();
        EXPECT_FLOAT_EQ(rig.slider->value(), 0.0f) << base;
        EXPECT_LE(rig.training->notefall_and_Yt_Speed, middle) << base;
        EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, TrainingMode::kSlowestSpeed) << base;
        EXPECT_FLOAT_EQ(rig.player->speed, 0.05f) << base;
        // An empty bottom still plays at normal speed.
        rig.Counts(10, 0);
        rig.Frames();
        EXPECT_FLOAT_EQ(rig.training->notefall_and_Yt_Speed, 1.0f) << base;
    }
}

}  // namespace
}  // namespace training_test
