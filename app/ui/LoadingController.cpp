/*
 * Shows a scene's loading panel and a progress bar driven by a request count. Each new count
 * passes through SetSuccessRequestCount, which redraws the bar at once; the bar's object is hidden
 * when the count equals the total. References left empty in the scene are skipped.
 */
#include "app/ui/LoadingController.h"

#include <algorithm>

#include "app/core/session/SingleInstance.h"

void LoadingController::SetSuccessRequestCount(int value) {
    successRequestCount_ = value;
    SetupLoadingBar();
}

void LoadingController::Awake() { (void)ClaimInstance(Instance, this); }

void LoadingController::Start() { ToggleLoadingPanel(false); }

void LoadingController::ToggleLoadingPanel(bool val) {
    if (engine::SceneObject* panel = loadingPanel.Get()) panel->SetActive(val);
}

void LoadingController::ToggleLoadingBarPanel(bool state) {
    if (engine::SceneObject* bar = LoadingBarWebRequestObject.Get()) bar->SetActive(state);
}

void LoadingController::SetupLoadingBar() {
    if (engine::Image* image = loadingBarImage.Get()) {
        // A scene without requests to wait for shows a full bar rather than dividing by zero.
        const float fill = totalRequestCount > 0
                               ? static_cast<float>(successRequestCount_) / static_cast<float>(totalRequestCount)
                               : 1.0f;
        image->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    }
    // With a total of 4, a count of 1 fills 0.25 and a count of 4 fills the bar and hides it; 0 of
    // 0 hides it too.
    if (successRequestCount_ == totalRequestCount) ToggleLoadingBarPanel(false);
}
