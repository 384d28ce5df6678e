#pragma once
// Encouragement and feedback in a play scene.
// - Requests: on the 4th play scene ever opened the learner is asked to rate the app, on the
//   6th for feedback (chat server, group chat or survey); the count is the settings key "SC".
// - Glow mode: twice a second the score manager adds the accuracy to the history; every
//   second an evaluation compares the current accuracy with the average of the last 12
//   samples. Above it, glow mode turns on and a random positive word pops up once per glow
//   episode; below it, glow mode turns off.
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "net/JsonNode.h"

class FeedbackManager : public engine::Component {
  public:
    static inline engine::Ref<FeedbackManager> instance;

    static constexpr const char* kSongCountKey = "SC";
    // App key of the remote configuration holding the feedback links.
    static constexpr const char* kLegalConfig = "legal";
    // Built-in links, used when the remote ones are not cached or not https addresses.
    static inline std::string discordUrl = "https://discord.gg/clavora";
    static inline std::string whatsappUrl = "https://chat.whatsapp.com/clavora";
    static inline std::string surveyFeedback = "https://forms.gle/clavora-feedback";

    int songCount = 0;
    engine::Ref<engine::SceneObject> ratingPopup, feedbackPopup;
    int accuracyCheck = 0;  // trend of the note batches (+1 / -1); not read here
    std::vector<engine::Ref<engine::SceneObject>> NeagativeWords;
    bool isMA_increasing = false;
    std::vector<engine::Ref<engine::SceneObject>> PositiveWords;
    std::vector<float> accuracyCheckHistory;
    bool isGlowMode = false;
    bool isAnimShown = false;
    float movingAverageValue = 0;
    float PreviousMAValue = 0;
    float CurrentPercentage = 0;
    bool animState = false;  // scene setting: glow mode at start

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Buttons of the rating request.
    // Shows the rating request (4th play scene) or the feedback request (6th) on the results,
    // unless the learner answered or closed it already in this run.
    void ShowRequestOnResults();
    static inline bool ratingDismissed = false, feedbackDismissed = false;

    void GivenRating(int val);
    void OpenRating();
    void RatingCrossBtn();
    // Buttons of the feedback request.
    void OpenDiscord();
    void OpenWhatsapp();
    void OpenSurvey();
    void NoThanks();

    // Shows a random positive word and restarts its animation.
    void ShowWordsAnimation();
    // Starts one evaluation of the accuracy against its moving average (scheduled every second).
    void CallMA();

    // The feedback link under `key` of the cached "legal" configuration when it is an absolute
    // https address, else `fallback`.
    [[nodiscard]] static std::string FeedbackLink(const char* key, const std::string& fallback);
    // Mean of the 12 history entries that end `end` entries before the last one; 0 when the
    // history is too short.
    [[nodiscard]] static float MeanOfTwelve(const std::vector<float>& history, size_t end);

  private:
    engine::Task MA();
    void OpenFeedbackLink(const char* eventName, const char* key, const std::string& fallback);
    void PlayWordAnimation(size_t index);

    std::vector<engine::Tween> wordTweens_;
    std::vector<float> wordProgress_;
    bool evaluationWaiting_ = false;  // the last evaluation started still waits for points
    engine::TaskHandle waitingEvaluation_;
    std::mt19937 random_{std::random_device{}()};
};
