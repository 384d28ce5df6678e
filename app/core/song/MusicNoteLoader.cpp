/*
 * Moves the bar in a straight line from its current fill towards a new share of the maximum, over
 * about 0.2 seconds. UpdateLoader stores the value before it starts the task that reads it.
 */
#include "app/core/song/MusicNoteLoader.h"

#include "app/calibration/CalibrationManager.h"
#include "app/core/session/SingleInstance.h"
#include "engine/core/Time.h"

void MusicNoteLoader::Start() {
    if (!ClaimInstance(instance, this)) return;
    if (CalibrationManager::instance) max = static_cast<float>(CalibrationManager::instance->maxPointCloud);
    loadValue = 0;
    if (loaderImg) loaderImg->fillAmount = 0;
}

void MusicNoteLoader::UpdateLoader(float val) {
    loadValue = val;
    StartTask(FillLoader(), "FillLoader");
}

bool MusicNoteLoader::FillCompleted() const { return loaderImg && loaderImg->fillAmount == 1.0f; }

engine::Task MusicNoteLoader::FillLoader() {
    if (!loaderImg) co_return;
    // Read once, as the fixed start: from 0.2 towards 0.6, t = 0.1 shows 0.4.
    const float f0 = loaderImg->fillAmount;
    // No maximum known yet: the bar stays empty rather than filling with infinities.
    const float target = max > 0 ? loadValue / max : 0.0f;
    float t = 0;
    while (t < 0.2f) {
        t += engine::Time::deltaTime;
        // Checked again because the image can go away between frames.
        if (loaderImg) loaderImg->fillAmount = f0 + (t / 0.2f) * (target - f0);
        co_await engine::NextFrame();
    }
}
