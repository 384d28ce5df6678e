/*
 * Passes page button calls to the navigation, preference and account code, and reloads or
 * recalibrates the running scene.
 */
#include "app/ui/TinyNavigationController.h"

#include "app/account/PreferencesManager.h"
#include "app/ui/NavigationController.h"
#include "engine/core/Runtime.h"

void TinyNavigationController::LoadScene(const std::string& scene) { NavigationController::LoadScene(scene); }

void TinyNavigationController::LoadPrevScene() { NavigationController::LoadPrevScene(); }

void TinyNavigationController::DeletePrefs() {
    if (PreferencesManager* prefs = PreferencesManager::instance.Get()) prefs->DeletePrefs();
}

void TinyNavigationController::Logout() {
    // Calling an empty std::function would throw, so it is tested first.
    if (cloudLogout) cloudLogout();
}

void TinyNavigationController::ReloadScene() {
    auto& rt = engine::Runtime::Current();
    (void)rt.LoadSceneAsync(rt.ActiveScene().buildIndex());
}

void TinyNavigationController::Recalibrate() {
    const bool performance = engine::Runtime::Current().ActiveScene().name() == "Calibration + Notefall";
    // Any scene other than the performance one leads to the training key. The load goes through
    // the history and adds an entry.
    NavigationController::LoadScene(performance ? "ar mode" : "ar modeTraining");
}
