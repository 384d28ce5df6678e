#pragma once
// Score of the on-screen piano: points earned, points that could have been earned, the
// accuracy between them, the accuracy history and the playback-speed samples.
#include "engine/core/AtomicEvent.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class NotefallPlayer;
class FeedbackManager;

class ScreenPiano_ScoreManager : public engine::Component {
public:
    static inline engine::Ref<ScreenPiano_ScoreManager> Instance;

    engine::Ref<engine::Text> _scoreText, _cscoreText, perctText;
    engine::Ref<NotefallPlayer> notefallPlayer;
    engine::AtomicEvent<float> OnScoreReceive;
    int waitforFrames = 0;
    float CurrentScore = 0;
    float TotalScore = 0;
    bool isGamePaused = false;
    float currentAccuracy = 0;
    engine::Ref<engine::Image> accuracySlider;
    float currentNoteLength = 0;
    float lastScore = 0;
    float totalNoteLength = 0;
    bool isAverageCalculated = false;
    float speed = 0;
    int speedCount = 0;
    engine::Ref<FeedbackManager> fm;
    // Scene setting: the playback-speed sampler runs (off where another sampler hands the
    // average speed to the results, as in training).
    bool sampleSpeed = true;

    // Rounds to a whole number, halves to even; values no integer can hold read as 0.
    [[nodiscard]] static int RoundHalfEven(float v);

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetScore(float scoreReceive);
    void SetTotalScore(float scoreTotalReceive);
    void AccuracyValue();
    void Clear();
    void ResetScore();
    void ReceiveScore(float scoreReceive);
    void PauseGame() { isGamePaused = !isGamePaused; }
    void CheckAccuracyEverySec();
    void StartVfx();

private:
    engine::Task SpeedSampler();
    uint64_t receiveToken_ = 0;
};
