/*
 * Connects the page's buttons to the choice of play mode and keeps their look in step with it. The
 * style is not held here: ChooseStyle passes it on through surfaceEvent, and Refresh reads it back
 * from the game manager with ChosenStyle. The keyboard size stays in the page until a play is
 * started, when it is handed to PreferencesManager.
 */
#include "app/calibration/UI_pagePrecalibration.h"

#include <algorithm>

#include "app/account/PreferencesManager.h"
#include "app/core/session/GameManager.h"
#include "app/play/SurfaceEvent.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/NavigationController.h"
#include "app/ui/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"

namespace {

constexpr const char* kLoaderScene = "AsyncScreenPiano";

void Highlight(const engine::Ref<engine::Button>& button, bool on) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::Image>())
        image->color = on ? engine::Color::FromBytes(46, 140, 110) : engine::Color::FromBytes(40, 44, 60);
}

}  // namespace

std::string UI_pagePrecalibration::ChosenStyle() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->gameMode != GameMode::RealPiano) return {};
    // Style and difficulty must match as a pair. Training with Real difficulty, for example, fits
    // no case and gives an empty string, which highlights no style and disables the start button.
    if (gm->style == Style::Performance && gm->gameDiff == GameDiff::Real) return "Performance";
    if (gm->style == Style::Training && gm->gameDiff == GameDiff::Easy) return "Easy";
    if (gm->style == Style::Training && gm->gameDiff == GameDiff::Medium) return "Medium";
    return {};
}

void UI_pagePrecalibration::Start() {
    if (!surfaceEvent) surfaceEvent = GetComponent<SurfaceEvent>();
    const int stored = PreferencesManager::user.keyboardSize;
    // A stored size that has no button, such as the 0 of an unset profile, is ignored and the
    // default of 88 stays. sizeChosen_ is not set here, because a restored size is not a pick.
    if (std::find(kKeyboardSizes.begin(), kKeyboardSizes.end(), stored) != kKeyboardSizes.end()) keyboardSize_ = stored;
    for (size_t i = 0; i < styleButtons.size(); ++i)
        if (styleButtons[i]) styleButtons[i]->onClick.AddListener([this, i] { ChooseStyle(kStyles[i]); });
    for (size_t i = 0; i < sizeButtons.size(); ++i)
        if (sizeButtons[i]) sizeButtons[i]->onClick.AddListener([this, i] { ChooseKeyboardSize(kKeyboardSizes[i]); });
    // The size is read when the button is pressed, not when the listener is added, so later picks
    // count.
    if (startRealPianoBtn) startRealPianoBtn->onClick.AddListener([this] { SaveKeyboardSize(keyboardSize_); });
    Refresh();
}

void UI_pagePrecalibration::ChooseScreenPiano() {
    if (surfaceEvent) surfaceEvent->Game_Mode("ScreenPiano");
    // The size shown may be just the default, so it is stored only after a pick on this page.
    if (sizeChosen_) LoadScreenPiano(keyboardSize_);
    if (auto* loader = GetComponent<SceneLoader>()) loader->LoadThisScene(kLoaderScene);
}

void UI_pagePrecalibration::ChooseStyle(const std::string& style) {
    if (surfaceEvent) {
        surfaceEvent->Game_Mode("RealPiano");
        surfaceEvent->Game_Style(style);
    }
    Refresh();
}

void UI_pagePrecalibration::SaveKeyboardSize(int kb) {
    const std::string style = ChosenStyle();
    // Without a style the training scene would run with no difficulty and never adapt.
    if (style.empty()) return;
    // Reporting and storing come after the style check, so a refused start leaves no trace. They
    // also come before the scene change; without a preferences manager the scene still opens.
    AmplitudeController::SendIntProperty("130_Cali_02_amt_keys", "keyboard_size", kb);
    if (PreferencesManager* prefs = PreferencesManager::instance.Get()) prefs->SaveKeyboardSize(kb);
    isPerformanceMode = style == "Performance";
    engine::Log::Info(std::string("scene name: ") + (isPerformanceMode ? "True" : "False"));
    NavigationController::LoadScene(isPerformanceMode ? "ar mode" : "ar modeTraining");
}

void UI_pagePrecalibration::LoadScreenPiano(int kb) {
    if (PreferencesManager* prefs = PreferencesManager::instance.Get()) prefs->SaveKeyboardSize(kb);
}

void UI_pagePrecalibration::Refresh() {
    const std::string style = ChosenStyle();
    for (size_t i = 0; i < styleButtons.size(); ++i) Highlight(styleButtons[i], style == kStyles[i]);
    for (size_t i = 0; i < sizeButtons.size(); ++i) Highlight(sizeButtons[i], keyboardSize_ == kKeyboardSizes[i]);
    if (startRealPianoBtn) startRealPianoBtn->interactable = !style.empty();
}
