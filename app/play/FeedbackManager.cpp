/*
 * Counts play scenes to time the rating and feedback requests, and praises the learner with a
 * random word while accuracy is above its recent average. Start raises the stored count and
 * schedules CallMA every second. CallMA starts MA, which compares the current accuracy with a
 * moving average and switches isGlowMode; Update sees that flag and starts one word animation per
 * glow period. The request popups are opened by ShowRequestOnResults and closed by the button
 * handlers, which also mark them as dismissed.
 */
#include "app/play/FeedbackManager.h"

#include <algorithm>
#include <cstdint>

#include "app/content/JoystickConfigs.h"
#include "app/content/ProjectConstants.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"
#include "sdk/device/UrlOpener.h"

namespace {

// The positive word's animation: pops in, holds, shrinks away and hides (seconds).
constexpr float kPopIn = 0.25f;
constexpr float kHoldUntil = 1.1f;
constexpr float kWordDuration = 1.4f;

float WordScale(float t) {
    if (t < kPopIn) return 0.6f + 0.4f * (t / kPopIn);
    if (t < kHoldUntil) return 1.0f;
    return std::max(0.0f, 1.0f - (t - kHoldUntil) / (kWordDuration - kHoldUntil));
}

void Hide(const engine::Ref<engine::SceneObject>& object) {
    if (object) object->SetActive(false);
}

}  // namespace

void FeedbackManager::Awake() {
    // One per play scene; a second one removes itself (not the object it shares with others).
    if (instance && instance.Get() != this) {
        // Destroy gets the component, not its object, so the neighbours on that object live on.
        engine::Runtime::Current().Destroy(this);
        return;
    }
    instance = this;
}

void FeedbackManager::Start() {
    // Counted by the instance that stays, so a play scene counts once.
    auto& store = engine::SettingsStore::Current();
    const int32_t stored = store.GetInt(kSongCountKey, songCount);
    // Stops at the largest value, since adding one to it would overflow. If saving fails, this
    // scene still works with the raised count.
    songCount = stored < INT32_MAX ? stored + 1 : stored;
    store.SetInt(kSongCountKey, songCount);
    if (const engine::SettingsStatus status = store.Save(); !status)
        engine::Log::Warning("FeedbackManager: play count not saved: " + status.error);
    isGlowMode = animState;
    // The requests wait for the results (ShowRequestOnResults), never over a playing song.
    for (auto& word : PositiveWords) Hide(word);
    for (auto& word : NeagativeWords) Hide(word);
    InvokeRepeating(
        "CallMA", [this] { CallMA(); }, 1.0, 1.0);
}

void FeedbackManager::ShowRequestOnResults() {
    // Compared for equality, so a request belongs to one particular play: a stored count of 3
    // becomes 4 in Start and allows the rating popup, and the play after that no longer does.
    if (songCount == 4 && ratingPopup && !ratingDismissed) ratingPopup->SetActive(true);
    if (songCount == 6 && feedbackPopup && !feedbackDismissed) feedbackPopup->SetActive(true);
}

void FeedbackManager::Update() {
    if (ScreenPiano_ScoreManager* sm = ScreenPiano_ScoreManager::Instance.Get())
        CurrentPercentage = sm->currentAccuracy;
    // Drops the oldest entry, at most one per frame, so the averages below work on recent values.
    if (accuracyCheckHistory.size() > 100) accuracyCheckHistory.erase(accuracyCheckHistory.begin());
    if (isGlowMode) {
        // isAnimShown limits a glow period to one word; leaving glow mode clears it, so the next
        // period shows a word again.
        if (!isAnimShown) ShowWordsAnimation();
    } else {
        isAnimShown = false;
    }
}

void FeedbackManager::OnDestroy() {
    // The word tweens call back into this component.
    for (auto& tween : wordTweens_) tween.Kill();
    // A duplicate that removed itself in Awake must not clear the reference to the instance that
    // stays.
    if (instance.Get() == this) instance = nullptr;
}

// --- Rating and feedback requests -------------------------------------------------------

void FeedbackManager::GivenRating(int val) {
    // Stars run from 1 to 5; another value sends no event and leaves the popup open.
    if (val < 1 || val > 5) return;
    AmplitudeController::SendEvent("Feedback_" + std::to_string(val) + "star");
    OpenRating();
}

void FeedbackManager::OpenRating() {
    (void)sdk::UrlOpener::Current().Open(std::string("market://details?id=") +
                                         ProjectConstants::APP_IDENTIFIER);
    Hide(ratingPopup);
    // Set whether or not the store page could be opened, so the request does not come back on the
    // results.
    ratingDismissed = true;
}

void FeedbackManager::RatingCrossBtn() {
    AmplitudeController::SendEvent("Feedback_RatingCrossBtnPressed");
    Hide(ratingPopup);
    ratingDismissed = true;
}

std::string FeedbackManager::FeedbackLink(const char* key, const std::string& fallback) {
    // The "legal" configuration as the configuration store holds it, when it was loaded.
    const auto cached = JoystickConfigs::dicoConfigs.find(JoystickConfigs::RemoteName(kLegalConfig));
    // The built-in link serves while the configuration has not been loaded or has no content.
    if (cached == JoystickConfigs::dicoConfigs.end() || !cached->second.Exists()) return fallback;
    const net::JsonNode& legal = cached->second;
    const std::string link = legal["data"][key].AsString();
    if (sdk::UrlOpener::IsWebAddress(link, sdk::WebScheme::HttpsOnly)) return link;
    // The remote content is not ours to trust: only https addresses leave the app.
    engine::Log::Warning(std::string("FeedbackManager: legal ") + key +
                         " is not an https address (" + sdk::UrlOpener::LogSafe(link) +
                         "); using the built-in link");
    return fallback;
}

void FeedbackManager::OpenFeedbackLink(const char* eventName, const char* key,
                                       const std::string& fallback) {
    // The press is recorded first, then the link is opened; the popup closes whatever the outcome.
    AmplitudeController::SendEvent(eventName);
    (void)sdk::UrlOpener::Current().Open(FeedbackLink(key, fallback));
    Hide(feedbackPopup);
    feedbackDismissed = true;
}

void FeedbackManager::OpenDiscord() {
    OpenFeedbackLink("Feedback_DiscordBtnPressed", "discord_url", discordUrl);
}

void FeedbackManager::OpenWhatsapp() {
    OpenFeedbackLink("Feedback_WhatasppBtnPressed", "whatsapp_url", whatsappUrl);
}

void FeedbackManager::OpenSurvey() {
    OpenFeedbackLink("Feedback_SurveyBtnPressed", "leave_feedback", surveyFeedback);
}

void FeedbackManager::NoThanks() {
    AmplitudeController::SendEvent("Feedback_NoThanks");
    Hide(feedbackPopup);
    feedbackDismissed = true;
}

// --- Glow mode ---------------------------------------------------------------------------

void FeedbackManager::ShowWordsAnimation() {
    // Set before the checks below, so an empty list or a missing word is not tried again on every
    // frame of the glow period.
    isAnimShown = true;
    if (PositiveWords.empty()) return;  // a scene without words shows none
    // The bounds are inclusive, hence size - 1. With an empty list that would wrap around to a
    // huge index, which the check above prevents.
    std::uniform_int_distribution<size_t> pick(0, PositiveWords.size() - 1);
    const size_t index = pick(random_);
    if (!PositiveWords[index]) return;
    PositiveWords[index]->SetActive(true);
    PlayWordAnimation(index);
}

void FeedbackManager::PlayWordAnimation(size_t index) {
    wordTweens_.resize(PositiveWords.size());
    wordProgress_.resize(PositiveWords.size(), 0.0f);
    // A tween still running for this word would go on driving its scale and hide it in the middle
    // of the new animation.
    wordTweens_[index].Kill();
    wordProgress_[index] = 0;
    engine::Ref<engine::SceneObject> word = PositiveWords[index];
    word->transform().localScale = engine::Vector3::One() * WordScale(0);
    // End value and duration are the same number and the ease is linear, so the tweened value is
    // simply the elapsed seconds that WordScale expects.
    wordTweens_[index] = engine::DOFloat([this, index] { return wordProgress_[index]; },
                                         [this, index, word](float t) {
                                             wordProgress_[index] = t;
                                             if (word)
                                                 word->transform().localScale =
                                                     engine::Vector3::One() * WordScale(t);
                                         },
                                         kWordDuration, kWordDuration)
                             .SetEase(engine::Ease::Linear)
                             .SetLink(*word)
                             .OnComplete([word] {
                                 if (word) word->SetActive(false);
                             });
}

// Mean of the twelve entries that end `end` places before the newest, or 0 when there are too few.
// With 15 entries, end 0 averages indexes 3 to 14 and end 3 averages indexes 0 to 11.
float FeedbackManager::MeanOfTwelve(const std::vector<float>& history, size_t end) {
    if (history.size() < 12 + end) return 0;
    const size_t last = history.size() - end;
    double sum = 0;
    for (size_t i = last - 12; i < last; ++i) sum += history[i];
    return static_cast<float>(sum / 12);
}

void FeedbackManager::CallMA() {
    // Evaluations waiting for the first points would all resume in the same frame with the
    // same outcome; one waiting is enough (a learner who never scores would pile them up).
    if (evaluationWaiting_ && waitingEvaluation_.Running()) return;
    waitingEvaluation_ = StartTask(MA(), "MA");
}

engine::Task FeedbackManager::MA() {
    evaluationWaiting_ = true;
    for (;;) {
        ScreenPiano_ScoreManager* sm = ScreenPiano_ScoreManager::Instance.Get();
        // Accuracy is not judged before the first points; until then the task looks again each
        // frame.
        if (sm && sm->CurrentScore != 0) break;
        co_await engine::NextFrame();
    }
    evaluationWaiting_ = false;
    // Read before the wait further down, so it is compared with an average from the same moment.
    const float current = CurrentPercentage;
    float average = 0;
    const size_t n = accuracyCheckHistory.size();
    // With 14 entries or fewer the average stays 0, so any accuracy above 0 turns glow mode on.
    if (n > 14) {
        average = MeanOfTwelve(accuracyCheckHistory, 0);
        movingAverageValue = average;
    }
    if (n > 13) {
        PreviousMAValue = MeanOfTwelve(accuracyCheckHistory, 3);  // 0 with exactly 14 entries
        if (PreviousMAValue < average)
            isMA_increasing = true;
        else if (PreviousMAValue > average)
            isMA_increasing = false;
        co_await engine::NextFrame();
    }
    // An accuracy equal to the average changes nothing, so the current mode goes on.
    if (current > average) {
        isGlowMode = true;
    } else if (current < average) {
        isGlowMode = false;
        isAnimShown = false;
    }
    // The mode is already decided and evaluationWaiting_ is clear, so this wait does not hold back
    // the next evaluation.
    co_await engine::Seconds(0.333);
}
