/*
 * Keeps the earned and attainable points, derives the accuracy from them and samples the playback
 * speed. SetScore updates the sum, the texts and the accuracy together, while points raised
 * through ReceiveScore go to the listener attached in Awake, which leaves the accuracy as it was.
 * Rounded totals are mirrored into the game manager's current song. Separately, a task started in
 * Start gathers speed samples and hands them over once the song has ended.
 */
#include "app/play/ScreenPiano_ScoreManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/play/FeedbackManager.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace {

// Uses up to six significant digits without trailing zeros: 0.5 gives "0.5", and 1234567 gives
// "1.23457e+06".
std::string FloatText(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

int ScreenPiano_ScoreManager::RoundHalfEven(float v) {
    const double r = std::nearbyint(static_cast<double>(v));
    // The range is checked in double, which holds both int limits exactly; casting a value outside
    // them would be undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(r) || r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) return 0;
    return static_cast<int>(r);
}

void ScreenPiano_ScoreManager::Awake() {
    // The score total is seeded while the scene starts; the first manager takes the role at once.
    if (!Instance) Instance = this;
    receiveToken_ = OnScoreReceive.Attach([this](float v) {
        CurrentScore += v;
        const int rounded = RoundHalfEven(CurrentScore);
        if (_scoreText) _scoreText->text = std::to_string(rounded);
        if (GameManager* gm = GameManager::Instance()) gm->CurrentSelectedSong.CurrentScore = static_cast<float>(rounded);
    });
}

void ScreenPiano_ScoreManager::Start() {
    if (!Instance) Instance = this;
    if (!notefallPlayer) notefallPlayer = NotefallPlayer::instance;
    if (!fm) fm = FeedbackManager::instance;
    InvokeRepeating("CheckAccuracyEverySec", [this] { CheckAccuracyEverySec(); }, 1.0, 0.5);
    if (sampleSpeed) StartTask(SpeedSampler(), "SpeedSampler");
}

void ScreenPiano_ScoreManager::Update() {
    if (accuracySlider) accuracySlider->fillAmount = currentAccuracy;
}

void ScreenPiano_ScoreManager::SetScore(float v) {
    CurrentScore += v;
    // Only the shown and mirrored value is rounded; the sum keeps its fraction. Two scores of 0.4
    // show 0 and then 1, where adding rounded values would stay at 0.
    const int rounded = RoundHalfEven(CurrentScore);
    if (_cscoreText) _cscoreText->text = FloatText(static_cast<float>(rounded));
    lastScore += v;
    if (_scoreText) _scoreText->text = std::to_string(rounded);
    if (GameManager* gm = GameManager::Instance()) gm->CurrentSelectedSong.CurrentScore = static_cast<float>(rounded);
    StartVfx();
    AccuracyValue();
}

// Adds to the attainable points without touching currentAccuracy, which follows at the next
// AccuracyValue call.
void ScreenPiano_ScoreManager::SetTotalScore(float v) {
    TotalScore += v;
    if (GameManager* gm = GameManager::Instance())
        gm->CurrentSelectedSong.TotalScore = static_cast<float>(RoundHalfEven(TotalScore));
}

void ScreenPiano_ScoreManager::AccuracyValue() {
    engine::Log::Info("Accuracy check from score manager");
    totalNoteLength = currentNoteLength;
    currentAccuracy = CurrentScore / TotalScore;  // a float division: 0 / 0 reads as not-a-number
    if (perctText) perctText->text = FloatText(currentAccuracy);
}

// Resets both sums and their copies in the current song, but keeps currentAccuracy, lastScore and
// the speed samples.
void ScreenPiano_ScoreManager::Clear() {
    CurrentScore = 0;
    TotalScore = 0;
    if (_scoreText) _scoreText->text.clear();
    if (GameManager* gm = GameManager::Instance()) {
        gm->CurrentSelectedSong.CurrentScore = 0;
        gm->CurrentSelectedSong.TotalScore = 0;
    }
}

void ScreenPiano_ScoreManager::ResetScore() { CurrentScore = 0; }

void ScreenPiano_ScoreManager::ReceiveScore(float v) { OnScoreReceive.Raise(v); }

void ScreenPiano_ScoreManager::CheckAccuracyEverySec() {
    if (fm) fm->accuracyCheckHistory.push_back(currentAccuracy);
}

void ScreenPiano_ScoreManager::StartVfx() {
    // The scoring glow belongs to the in-game effects; nothing to restart without them.
}

engine::Task ScreenPiano_ScoreManager::SpeedSampler() {
    const float frame = engine::Time::deltaTime;
    // The rate comes from the one frame time read as the task starts: 0.02 s gives 50. It is not
    // measured again, so the sampling interval stays a fixed number of frames.
    const double rate = frame > 0 ? std::floor(1.0 / frame) : 0;
    // A zero or absurd frame time would give no rate; below 2 frames the countdown would never
    // reach its sampling point and the results would never open.
    waitforFrames = rate >= 2 && rate < 100000 ? static_cast<int>(rate) : (rate >= 1 ? 2 : 60);
    int countdown = waitforFrames;
    for (;;) {
        if (countdown <= 0) co_return;
        // Sampling happens at 2, after which the countdown is refilled. From 50 that is one sample
        // every 49 frames; from 2 it is one every frame.
        const bool sampleNow = countdown == 2;
        --countdown;
        if (sampleNow) {
            countdown = waitforFrames;
            NotefallPlayer* player = notefallPlayer.Get();
            if (player && !player->IsSongReachedEnd) {
                // A paused song adds neither speed nor count, so pauses do not pull the average
                // down.
                if (player->isPlaying) {
                    speed += player->speed;
                    ++speedCount;
                }
            } else if (player && !isAverageCalculated) {
                // The end of the song is noticed only at a sampling point. The average is handed
                // over once, then the task ends; with no player the loop keeps waiting.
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
