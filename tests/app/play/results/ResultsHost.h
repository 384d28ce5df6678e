#pragma once
// A play scene with the popups built by the results content builder, on a virtual clock:
// the score manager (or, by the scene's name, the real-piano clock or average-speed display),
// the analytics sender on a recording client, a recording URL opener and the tweens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/library/PlayfabManager.h"
#include "app/play/FeedbackManager.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/scenes/ResultsPopupContent.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/device/RecordingUrlOpener.h"

namespace testing_support {

class ResultsHost {
  public:
    static constexpr double kStep = 0.02;

    explicit ResultsHost(std::string sceneName = "ScreenPiano") : sceneName_(std::move(sceneName)) {
        AmplitudeController::UseClient(&analytics);
        sdk::UrlOpener::SetCurrent(&urls);
        PlayfabManager::ClearCredits();
        rt->AddSystem(&tweens);
        game = &rt->CreateObject("Session").AddComponent<GameManager>();
        game->gameMode = GameMode::ScreenPiano;
        game->style = Style::Performance;
        game->CurrentSelectedSong.title = "Ode to Joy";
        game->CurrentSelectedSong.artist = "Beethoven";
        game->CurrentSelectedSong.id = "ode";
        game->CurrentSelectedSong.category_id = "classical";
        game->CurrentSelectedSong.youtube_link = "https://youtu.be/ode";
        rt->CreateObject("Analytics").AddComponent<AmplitudeController>();
        rt->RegisterScene(sceneName_, [this](engine::Scene&) { Build(); });
        OpenPlayScene();
    }
    ~ResultsHost() {
        rt->RemoveSystem(&tweens);
        rt.reset();
        sdk::UrlOpener::SetCurrent(nullptr);
        AmplitudeController::UseClient(nullptr);
    }

    // Opens the play scene (again) and runs its first frame.
    void OpenPlayScene() {
        EXPECT_TRUE(rt->LoadSceneImmediate(sceneName_));
        Frames(1);
    }
    void Frames(int n, double dt = kStep) {
        for (int i = 0; i < n; ++i) rt->Frame(dt);
    }
    // Runs until the results have credited the score (or `limit` frames).
    void RunResults(int limit = 500) {
        const size_t credits = PlayfabManager::Credits().size();
        for (int i = 0; i < limit && PlayfabManager::Credits().size() == credits; ++i) rt->Frame(kStep);
    }

    UI_PopUpScreenManager& popup() { return *objects.popup; }
    FeedbackManager& feedback() { return *objects.feedback; }
    // Stars 1..5 shown, as a string like "11100".
    std::string Stars() {
        std::string s;
        for (auto* star : {&popup()._star1, &popup()._star2, &popup()._star3, &popup()._star4, &popup()._star5})
            s += (*star)->gameObject().activeSelf() ? '1' : '0';
        return s;
    }
    [[nodiscard]] std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : analytics.Events()) names.push_back(e.name);
        return names;
    }

    std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>();
    engine::TweenSystem tweens;
    sdk::RecordingAnalyticsClient analytics;
    sdk::RecordingUrlOpener urls;
    GameManager* game = nullptr;
    ScreenPiano_ScoreManager* score = nullptr;
    NotefallPlayer* player = nullptr;
    RealPiano_ScoreManager* averageSpeed = nullptr;
    scenes::ResultsPopupObjects objects;
    // Runs once the play scene is built, before its components start.
    std::function<void()> onBuilt;

  private:
    void Build() {
        engine::SceneObject& managers = rt->CreateObject("Notefall");
        score = &managers.AddComponent<ScreenPiano_ScoreManager>();
        if (sceneName_ == "Calibration + Notefall") player = &managers.AddComponent<NotefallPlayer>();
        if (sceneName_ == "Calibration + Notefall Training")
            averageSpeed = &managers.AddComponent<RealPiano_ScoreManager>();
        objects = scenes::AddResultsPopup(managers);
        rt->CreateObject("Main Camera").AddComponent<engine::Camera>();
        if (onBuilt) onBuilt();
    }

    std::string sceneName_;
};

}  // namespace testing_support
