#include "app/play/TrainingMode.h"

#include <cmath>
#include <cstdio>

#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "app/video/YTControl.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace {

// The engine's larger / smaller of two floats: the second one wins every comparison with a
// value that is no number, so an unbounded ratio never leaks into the speed.
float Larger(float a, float b) { return a > b ? a : b; }
float Smaller(float a, float b) { return a < b ? a : b; }

const char* Flag(bool v) { return v ? "True" : "False"; }

GameDiff CurrentDifficulty() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->gameDiff : GameDiff::Idle;
}

}  // namespace

std::string TrainingMode::PercentText(float speedFactor) {
    // Seven significant digits, as floats print: 0.3 x 100 reads 30, not 30.000002.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g%%", static_cast<double>(speedFactor * 100));
    return buf;
}

float TrainingMode::QuantiseSpeed(float v) {
    const float twoDecimals = NotefallPlayer::RoundHalfEven(v, 2);
    const float steps = std::nearbyint(twoDecimals / 5 * 100);
    return steps * 5 / 100;
}

void TrainingMode::Start() {
    if (!notefall) notefall = NotefallPlayer::instance;
    if (!ytPlayer) ytPlayer = YTControl::instance;
    if (!videoController) videoController = YTControl::instance;
    if (isTesting) return;

    StartTask(SpeedSampler(), "SpeedSampler");
    if (slider) {
        slider->maxValue = 1;
        slider->SetValue(0.5f);
    }
    speed_ideal = 1;
    collider_full_weight = 0.1f;
    collider_bottom_weight = 0.9f;
    speed_min = 0;
    speed_max = 2;

    // The song's targets; a record without them leaves 0, which plays at normal speed.
    if (GameManager* gm = GameManager::Instance()) {
        const Joystick::PianoSong& song = gm->CurrentSelectedSong;
        norm_tile_per_second_easy = song.norm_tile_per_second_easy;
        norm_tile_per_second_medium = song.norm_tile_per_second_medium;
        slider_value_set_by_joystick_easy = song.slider_value_set_by_joystick_easy;
        slider_value_set_by_joystick_medium = song.slider_value_set_by_joystick_medium;
        training_delta = song.training_delta;
    }
    switch (CurrentDifficulty()) {
        case GameDiff::Easy:
            norm_tile_per_second = norm_tile_per_second_easy;
            slider_value_set_by_joystick = slider_value_set_by_joystick_easy;
            break;
        case GameDiff::Medium:
            norm_tile_per_second = norm_tile_per_second_medium;
            slider_value_set_by_joystick = slider_value_set_by_joystick_medium;
            break;
        default:
            norm_tile_per_second = 0;
            slider_value_set_by_joystick = 0;
            break;
    }
    weighted_seconds_on_grid = 1.12f;
}

void TrainingMode::Update() {
    // A release anywhere on the screen (a lifted finger too) snaps the slider.
    if (engine::Input::GetMouseButtonUp(0)) SnapSlider();
    if (!isTesting) Adapt();
}

void TrainingMode::SnapSlider() {
    if (!slider) return;
    const float lo = slider->minValue, hi = slider->maxValue;
    const float q = (hi - lo) * 0.25f;
    half_Of_LowerHalf = hi * 0.5f - q;
    half_Of_UpperHalf = hi - q;
    const float v = slider->value();
    if (v > half_Of_UpperHalf) {
        slider_delta_value = training_delta;
        slider->SetValue(hi);
    } else if (v < half_Of_LowerHalf) {
        slider_delta_value = -training_delta;
        slider->SetValue(lo);
    } else if (v > half_Of_LowerHalf && v < half_Of_UpperHalf) {
        slider_delta_value = 0;
        slider->SetValue(hi * 0.5f);
    }
    // Exactly on a threshold: nothing changes.
}

void TrainingMode::Adapt() {
    const float sliderMin = slider ? slider->minValue : 0.0f;
    sumproduct_collider_full = static_cast<float>(numOf_Tiles_On_WholeGrid) * collider_full_weight +
                               static_cast<float>(numOf_Tiles_On_BottomGrid) * collider_bottom_weight;
    tile_per_sec = sumproduct_collider_full / weighted_seconds_on_grid;
    normed_ratio = norm_tile_per_second / tile_per_sec;  // unbounded while no bar is counted
    slider_Output = slider_value_set_by_joystick + slider_delta_value;
    slider_set_by_user_conv = sliderMin + (slider_Output - sliderMin) * speed_max;
    // A nudge down from a base not above it would ask for no speed at all, which the steps below
    // turn into normal speed: the slowest setting asks for the slowest speed instead.
    if (slider_Output < slider_value_set_by_joystick && slider_set_by_user_conv < kSlowestSpeed)
        slider_set_by_user_conv = kSlowestSpeed;
    user_ratio = normed_ratio * slider_set_by_user_conv;
    max = Larger(user_ratio, speed_min);
    min = Smaller(slider_set_by_user_conv, user_ratio);
    speed_1 = Smaller(min, max);
    speed_2 = Smaller(speed_1, speed_ideal);
    speed_3 = Larger(speed_2, speed_min);
    speed_4 = speed_3 == 0 ? 1.0f : Smaller(speed_3, speed_max);
    switch (CurrentDifficulty()) {
        case GameDiff::Easy: speed_5 = speed_4; break;
        case GameDiff::Medium: speed_5 = (speed_4 + 1) * 0.5f; break;
        default:
            // No training targets for this difficulty: hold the speed last applied (normal speed
            // before any), rather than a speed of 0 that would stop the song.
            speed_5 = tempSpeed > 0 ? tempSpeed : speed_ideal;
            break;
    }
    speed_user_output = numOf_Tiles_On_BottomGrid == 0 ? 1.0f : Smaller(speed_5, speed_max);
    ApplySpeed();
}

void TrainingMode::ApplySpeed() {
    notefall_and_Yt_Speed = Larger(QuantiseSpeed(speed_user_output), kSlowestSpeed);
    if (autoSpeedText) autoSpeedText->text = PercentText(notefall_and_Yt_Speed);
    if (fillImage) fillImage->fillAmount = notefall_and_Yt_Speed;
    if (speedApplied_ && notefall_and_Yt_Speed == tempSpeed) return;
    // Video and clock are only touched when the quantised speed changes.
    speedApplied_ = true;
    tempSpeed = notefall_and_Yt_Speed;
    if (videoController) videoController->ChangeVideoSpeed(tempSpeed);
    if (notefall) notefall->SetTempo(tempSpeed);
    if (ytPlayer) ytPlayer->SetVideoVolume(0, ytPlayer->VideoPlaybackSpeed() <= 0.7f ? tempSpeed : 1.0f);
}

engine::Task TrainingMode::SpeedSampler() {
    const float frame = engine::Time::deltaTime;
    const double rate = frame > 0 ? std::floor(1.0 / frame) : 0;
    // A zero or absurd frame time would give no rate; below 2 frames the countdown would never
    // reach its sampling point and the average would never be handed over.
    waitforFrames = rate >= 2 && rate < 100000 ? static_cast<int>(rate) : (rate >= 1 ? 2 : 60);
    int countdown = waitforFrames;
    for (;;) {
        engine::Log::Info("calculate average speed -2 ");
        if (countdown <= 0) co_return;
        NotefallPlayer* player = notefall.Get();
        const bool ended = player && player->IsSongReachedEnd;
        engine::Log::Info(std::string("calculate average speed -1 ") + Flag(ended) + " " + Flag(isAverageCalculated));
        const bool sampleNow = countdown == 2;
        --countdown;
        if (sampleNow) {
            countdown = waitforFrames;
            engine::Log::Info("calculate average speed 0 ");
            if (player && !ended) {
                // Paused time adds no sample.
                if (player->isPlaying) {
                    speed += notefall_and_Yt_Speed;
                    ++speedCount;
                }
            } else if (player && !isAverageCalculated) {
                engine::Log::Info("calculate average speed 1 ");
                isAverageCalculated = true;
                if (RealPiano_ScoreManager::instance)
                    RealPiano_ScoreManager::instance->CalculateAverageSpeed(speedCount, speed);
                co_await engine::NextFrame();
                co_return;
            }
        }
        co_await engine::NextFrame();
    }
}
