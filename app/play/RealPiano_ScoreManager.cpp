/*
 * Averages summed speed samples, shows the result as a percentage, opens the results and starts a
 * bar filling towards it. The fill is a task that takes one step per frame and starts from
 * whatever the bar shows at that moment.
 */
#include "app/play/RealPiano_ScoreManager.h"

#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/math/Vector3.h"

void RealPiano_ScoreManager::CalculateAverageSpeed(int _speedCount, float speed) {
    engine::Log::Info("calculate average speed 2 ");
    // A song over before the first sample has no average: it shows as 0 %.
    avgSpeed = _speedCount > 0 ? speed / static_cast<float>(_speedCount) : 0.0f;
    if (avgSpeedText) avgSpeedText->text = std::to_string(ScreenPiano_ScoreManager::RoundHalfEven(avgSpeed * 100)) + "%";
    if (UI_PopUpScreenManager::instance) UI_PopUpScreenManager::instance->Setup();
    StartTask(FillTowards(avgSpeed));
}

engine::Task RealPiano_ScoreManager::FillTowards(float target) {
    if (!fillImage) co_return;
    const float from = fillImage->fillAmount;
    float elapsed = 0;
    while (elapsed < transitionTime) {
        elapsed += engine::Time::deltaTime;
        // The image is checked again on each pass, since it may have gone while the task was
        // suspended.
        if (!fillImage) co_return;
        const float t = std::min(1.0f, elapsed / transitionTime);
        fillImage->fillAmount = from + (target - from) * t;
        co_await engine::NextFrame();
    }
    // A transitionTime of 0 skips the loop, and the bar jumps straight to the target here.
    if (fillImage) fillImage->fillAmount = target;
}
