#pragma once
// A training play reduced to what the adaptive tempo talks to: the game manager with the chosen
// song, the playback clock, the lesson video control with its sound player, the average-speed
// display with the results, and the training component with its slider, fill image and text.
// Frames run on a virtual clock at 60 frames a second; pointer input is real.
#include <memory>

#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "app/play/TrainingMode.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/video/YTControl.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/video/VideoPlayer.h"

namespace training_test {

class TrainingRig {
public:
    static constexpr double kFrame = 1.0 / 60;

    TrainingRig(GameDiff diff, const Joystick::PianoSong& song, bool isTesting = false) {
        rt_->AddSystem(input.get());
        game = &rt_->CreateObject("Session").AddComponent<GameManager>();
        game->gameMode = GameMode::RealPiano;
        game->style = Style::Training;
        game->gameDiff = diff;
        game->CurrentSelectedSong = song;
        engine::SceneObject& managers = rt_->CreateObject("Notefall");
        player = &managers.AddComponent<NotefallPlayer>();
        results = &managers.AddComponent<UI_PopUpScreenManager>();
        display = &managers.AddComponent<RealPiano_ScoreManager>();
        display->avgSpeedText = &rt_->CreateObject("AverageSpeed").AddComponent<engine::Text>();
        display->fillImage = &rt_->CreateObject("AverageSpeedFill").AddComponent<engine::Image>();
        display->fillImage->fillAmount = 0;
        engine::SceneObject& lesson = rt_->CreateObject("Lesson video");
        video = &lesson.AddComponent<YTControl>();
        sound = &lesson.AddComponent<engine::VideoPlayer>();
        video->videoPlayer = sound;
        // The training component finds the clock and the video control itself.
        training = &managers.AddComponent<TrainingMode>();
        training->isTesting = isTesting;
        slider = &rt_->CreateObject("Slider").AddComponent<engine::Slider>();
        text = &rt_->CreateObject("Speed").AddComponent<engine::Text>();
        fill = &rt_->CreateObject("Fill").AddComponent<engine::Image>();
        training->slider = slider;
        training->autoSpeedText = text;
        training->fillImage = fill;
    }
    ~TrainingRig() {
        rt_->RemoveSystem(input.get());
        rt_.reset();
    }
    TrainingRig(const TrainingRig&) = delete;
    TrainingRig& operator=(const TrainingRig&) = delete;

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) rt_->Frame(kFrame);
    }
    void Counts(int whole, int bottom) {
        training->TilesOnWholeGrid(whole);
        training->TilesOnBottomGrid(bottom);
    }
    // A click anywhere on the screen, released in the next frame.
    void Click() {
        input->PressMouse(0, {10, 10});
        Frames();
        input->ReleaseMouse(0);
        Frames();
    }
    [[nodiscard]] engine::Runtime& Runtime() { return *rt_; }

    std::unique_ptr<engine::InputSystem> input = std::make_unique<engine::InputSystem>();
    GameManager* game = nullptr;
    NotefallPlayer* player = nullptr;
    UI_PopUpScreenManager* results = nullptr;
    RealPiano_ScoreManager* display = nullptr;
    YTControl* video = nullptr;
    engine::VideoPlayer* sound = nullptr;
    TrainingMode* training = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* text = nullptr;
    engine::Image* fill = nullptr;

private:
    std::unique_ptr<engine::Runtime> rt_ = std::make_unique<engine::Runtime>();
};

// A song record with the training targets of both difficulties.
inline Joystick::PianoSong TrainingSong(float normEasy, float baseEasy, float normMedium, float baseMedium,
                                        float delta = 0) {
    Joystick::PianoSong s;
    s.norm_tile_per_second_easy = normEasy;
    s.slider_value_set_by_joystick_easy = baseEasy;
    s.norm_tile_per_second_medium = normMedium;
    s.slider_value_set_by_joystick_medium = baseMedium;
    s.training_delta = delta;
    return s;
}

}  // namespace training_test
