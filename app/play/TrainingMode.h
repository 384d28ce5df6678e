#pragma once
// Adaptive tempo of the training styles. While the learner plays on the real piano, the speed of
// the falling notes and of the lesson video follows the density of bars on screen, so the
// learner faces about the notes per second the song prescribes, nudged by a three-position
// slider. The speeds used are sampled about once a second; their average becomes the result.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class NotefallPlayer;
class YTControl;

class TrainingMode : public engine::Component {
public:
    static inline engine::Ref<TrainingMode> instance;

    // Scene settings.
    bool isTesting = false;  // only the slider snapping runs
    // The lesson video: its playback speed is read and its sound volume set (ytPlayer); it is
    // told the new speed (videoController). The scene's video control stands for both.
    engine::Ref<YTControl> ytPlayer;
    engine::Ref<YTControl> videoController;
    engine::Ref<NotefallPlayer> notefall;
    engine::Ref<engine::Slider> slider;         // the learner's three-position slider
    engine::Ref<engine::Text> autoSpeedText;    // the speed as a percentage
    engine::Ref<engine::Image> fillImage;       // filled to the speed factor

    // Targets and limits.
    float weighted_seconds_on_grid = 1.12f;
    float norm_tile_per_second = 0;
    float norm_tile_per_second_easy = 0, norm_tile_per_second_medium = 0;
    float speed_min = 0, speed_max = 2, speed_ideal = 1;
    // The slowest speed the adaptation applies: its smallest step. A slower one would round to 0
    // and stop the bars (the song would never end).
    static constexpr float kSlowestSpeed = 0.05f;

    // Bars on screen, as the zones report them.
    int numOf_Tiles_On_WholeGrid = 0;
    int numOf_Tiles_On_BottomGrid = 0;
    float collider_full_weight = 0.1f, collider_bottom_weight = 0.9f;

    // Intermediate values of the adaptation, kept for display and debugging.
    float sumproduct_collider_full = 0, tile_per_sec = 0, normed_ratio = 0, user_ratio = 0;
    float speed_1 = 0, speed_2 = 0, speed_3 = 0, speed_4 = 0, speed_5 = 0;
    float speed_user_output = 0, slider_set_by_user_conv = 0, min = 0, max = 0;

    // The learner's slider.
    float slider_value_set_by_joystick = 0;
    float slider_value_set_by_joystick_easy = 0, slider_value_set_by_joystick_medium = 0;
    float training_delta = 0;
    float slider_delta_value = 0;  // +training_delta, 0 or -training_delta
    float slider_Output = 0;
    float notefall_and_Yt_Speed = 0;  // the speed applied to notes and video
    float half_Of_UpperHalf = 0, half_Of_LowerHalf = 0;

    // Speed sampling.
    bool isAverageCalculated = false;
    int waitforFrames = 0;
    float speed = 0;  // sum of the samples
    int speedCount = 0;
    float tempSpeed = 0;  // the last applied speed

    void Awake() override {
        if (!instance) instance = this;
    }
    void Start() override;
    void Update() override;

    void TilesOnBottomGrid(int num) { numOf_Tiles_On_BottomGrid = num; }
    void TilesOnWholeGrid(int num) { numOf_Tiles_On_WholeGrid = num; }

    // One release check of the slider (the primary pointer came up this frame).
    void SnapSlider();
    // One step of the adaptation from the current counts, slider nudge and targets.
    void Adapt();

    // The speed shown as text: the percentage followed by "%".
    [[nodiscard]] static std::string PercentText(float speedFactor);
    // Rounds to steps of 5 %, through 2 decimals first.
    [[nodiscard]] static float QuantiseSpeed(float v);

private:
    void ApplySpeed();
    bool speedApplied_ = false;  // the first adapted speed is applied whatever tempSpeed holds
    engine::Task SpeedSampler();
};
