// Glow mode: the current accuracy against the average of the last 12 accuracy samples, the
// average three samples earlier, the wait for the first points, the positive word shown once
// per glow episode, and the capped history.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/play/results/ResultsHost.h"

namespace {

using testing_support::ResultsHost;

constexpr float kUnchanged = -1;  // a field the evaluation leaves alone keeps this

struct GlowCase {
    const char* name;
    std::vector<float> history;
    float current;
    bool glowBefore;
    bool increasingBefore;
    float average;   // movingAverageValue after
    float previous;  // PreviousMAValue after
    bool glow;       // isGlowMode after
    bool increasing;
};

std::vector<float> Ramp(int n, bool up) {
    std::vector<float> h;
    for (int i = 0; i < n; ++i) h.push_back(static_cast<float>(up ? i : n - 1 - i) / 32);
    return h;
}

std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const GlowCase kCases[] = {
    // Too short for any average: it reads 0, so any positive accuracy glows.
    {"ten samples", std::vector<float>(10, 0.5f), 0.1f, false, false, kUnchanged, kUnchanged, true,
     false},
    // Fourteen: still no average, and the earlier average is 0.
    {"fourteen samples", std::vector<float>(14, 0.5f), 0.25f, false, false, kUnchanged, 0, true,
     false},
    {"fourteen, accuracy 0", std::vector<float>(14, 0.5f), 0, true, false, kUnchanged, 0, true,
     false},
    {"fifteen, below average", Concat(std::vector<float>(3, 0.25f), std::vector<float>(12, 0.75f)),
     0.5f, true, false, 0.75f, 0.625f, false, true},
    {"rising, above average", Ramp(20, true), 0.5f, false, false, 13.5f / 32, 10.5f / 32, true,
     true},
    {"falling, equal to average", Ramp(20, false), 5.5f / 32, false, true, 5.5f / 32, 8.5f / 32,
     false, false},
    {"full history", Concat(std::vector<float>(88, 0.5f), std::vector<float>(12, 1.0f)), 0.9f, true,
     false, 1.0f, 0.875f, false, true},
    {"no accuracy yet (not a number)", std::vector<float>(20, 0.5f), NAN, true, false, 0.5f, 0.5f,
     true, false},
};

TEST(GlowModeTest, AccuracyAgainstItsMovingAverage) {
    for (const GlowCase& c : kCases) {
        ResultsHost host;
        FeedbackManager& fm = host.feedback();
        host.score->CurrentScore = 1;
        host.score->currentAccuracy = c.current;
        fm.accuracyCheckHistory = c.history;
        fm.isGlowMode = c.glowBefore;
        fm.isMA_increasing = c.increasingBefore;
        fm.movingAverageValue = kUnchanged;
        fm.PreviousMAValue = kUnchanged;
        host.Frames(1);  // the current accuracy is read each frame
        fm.CallMA();
        host.Frames(3);
        EXPECT_FLOAT_EQ(fm.movingAverageValue, c.average) << c.name;
        EXPECT_FLOAT_EQ(fm.PreviousMAValue, c.previous) << c.name;
        EXPECT_EQ(fm.isGlowMode, c.glow) << c.name;
        EXPECT_EQ(fm.isMA_increasing, c.increasing) << c.name;
    }
}

TEST(GlowModeTest, EvaluationWaitsForTheFirstPoints) {
    ResultsHost host;
    FeedbackManager& fm = host.feedback();
    host.score->currentAccuracy = 0.5f;
    host.Frames(1);
    for (int i = 0; i < 5; ++i) {
        fm.CallMA();
        host.Frames(5);
    }
    EXPECT_FALSE(fm.isGlowMode) << "no points yet";
    host.score->CurrentScore = 2;
    host.Frames(1);
    EXPECT_TRUE(fm.isGlowMode);
}

TEST(GlowModeTest, EvaluationStoppedWhileWaitingDoesNotBlockTheNext) {
    ResultsHost host;
    FeedbackManager& fm = host.feedback();
    host.score->currentAccuracy = 0.5f;
    fm.CallMA();  // waits: no points yet
    engine::SceneObject& managers = fm.gameObject();
    managers.SetActive(false);  // ends the waiting evaluation
    managers.SetActive(true);
    host.score->CurrentScore = 1;
    host.Frames(1);
    fm.CallMA();
    host.Frames(1);
    EXPECT_TRUE(fm.isGlowMode);
}

TEST(GlowModeTest, EvaluationsRunEverySecondOnTheirOwn) {
    ResultsHost host;
    FeedbackManager& fm = host.feedback();
    host.score->CurrentScore = 1;
    host.score->TotalScore = 2;
    host.score->currentAccuracy = 0.5f;
    host.Frames(45);  // 0.92 s into the scene: the first evaluation is due at 1 s
    EXPECT_FALSE(fm.isGlowMode);
    host.Frames(5);
    EXPECT_TRUE(fm.isGlowMode);
}

int ShownWords(const std::vector<engine::Ref<engine::SceneObject>>& words) {
    int n = 0;
    for (const auto& w : words) n += w->activeSelf();
    return n;
}

TEST(GlowModeTest, OnePositiveWordPerGlowEpisode) {
    ResultsHost host;
    FeedbackManager& fm = host.feedback();
    EXPECT_EQ(ShownWords(fm.PositiveWords), 0);
    EXPECT_EQ(ShownWords(fm.NeagativeWords), 0);
    fm.isGlowMode = true;
    host.Frames(1);
    EXPECT_TRUE(fm.isAnimShown);
    ASSERT_EQ(ShownWords(fm.PositiveWords), 1);
    host.Frames(20);  // the episode goes on: no second word
    EXPECT_EQ(ShownWords(fm.PositiveWords), 1);
    host.Frames(60);  // the word's animation ends by hiding it
    EXPECT_EQ(ShownWords(fm.PositiveWords), 0);
    fm.isGlowMode = false;
    host.Frames(1);
    EXPECT_FALSE(fm.isAnimShown);
    fm.isGlowMode = true;
    host.Frames(1);
    EXPECT_EQ(ShownWords(fm.PositiveWords), 1) << "a new episode shows a new word";
    EXPECT_EQ(ShownWords(fm.NeagativeWords), 0);
}

TEST(GlowModeTest, SceneSettingTurnsGlowOnAtStart) {
    ResultsHost host;
    host.onBuilt = [&] { host.objects.feedback->animState = true; };
    host.OpenPlayScene();
    EXPECT_TRUE(host.feedback().isGlowMode);
    host.Frames(1);
    EXPECT_EQ(ShownWords(host.feedback().PositiveWords), 1);
}

TEST(GlowModeTest, HistoryKeepsAtMostOneHundredAndOneSamples) {
    ResultsHost host;
    FeedbackManager& fm = host.feedback();
    fm.accuracyCheckHistory.assign(100, 0.5f);
    size_t most = 0;
    for (int i = 0; i < 300; ++i) {  // 6 s: a dozen samples more
        host.Frames(1);
        most = std::max(most, fm.accuracyCheckHistory.size());
    }
    EXPECT_EQ(most, 101u);
    EXPECT_GE(fm.accuracyCheckHistory.size(), 100u);
}

TEST(GlowModeTest, MeanOfTwelve) {
    std::vector<float> h = Ramp(16, true);
    EXPECT_FLOAT_EQ(FeedbackManager::MeanOfTwelve(h, 0), 9.5f / 32);
    EXPECT_FLOAT_EQ(FeedbackManager::MeanOfTwelve(h, 3), 6.5f / 32);
    EXPECT_FLOAT_EQ(FeedbackManager::MeanOfTwelve(h, 4), 5.5f / 32);
    EXPECT_EQ(FeedbackManager::MeanOfTwelve(h, 5), 0) << "too short";
    EXPECT_EQ(FeedbackManager::MeanOfTwelve({}, 0), 0);
}

}  // namespace
