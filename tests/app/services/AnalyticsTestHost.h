#pragma once
// A runtime with the analytics sender started on a recording client, and helpers to set the
// play context and read what was sent.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/core/session/GameManager.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"

namespace testing_support {

using ExpectedProperties = std::vector<std::pair<std::string, sdk::PropertyValue>>;

class AnalyticsTestHost {
  public:
    explicit AnalyticsTestHost(bool startController = true) {
        AmplitudeController::UseClient(&client);
        if (startController) StartController();
    }
    ~AnalyticsTestHost() {
        runtime_.reset();
        AmplitudeController::UseClient(nullptr);
    }

    [[nodiscard]] engine::Runtime& Runtime() { return *runtime_; }

    AmplitudeController& StartController() {
        auto& c = runtime_->CreateObject("AmplitudeController").AddComponent<AmplitudeController>();
        runtime_->Frame(0.02);
        return c;
    }

    GameManager& Game(GameMode mode, Style style, GameDiff diff) {
        if (!game_) {
            game_ = &runtime_->CreateObject("GameManager").AddComponent<GameManager>();
            runtime_->Frame(0.02);
        }
        game_->gameMode = mode;
        game_->style = style;
        game_->gameDiff = diff;
        return *game_;
    }

    // The properties of the only event sent; fails when there is not exactly one.
    [[nodiscard]] const sdk::RecordedEvent* Single() const {
        EXPECT_EQ(client.Events().size(), 1u);
        return client.Events().size() == 1 ? &client.Events()[0] : nullptr;
    }

    sdk::RecordingAnalyticsClient client;

  private:
    std::unique_ptr<engine::Runtime> runtime_ = std::make_unique<engine::Runtime>();
    GameManager* game_ = nullptr;
};

}  // namespace testing_support
