#pragma once
// Scene-independent feedback for the learner: a loading panel, a timed popup that tweens in and
// out again 2.5 seconds later, a message window, and an on-screen diagnostics text. The first
// instance survives scene loads; a later one removes its scene object.
#include <string>

#include "app/ui/TweenUI.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"

class PopupController : public engine::Component {
public:
    static inline engine::Ref<PopupController> instance;
    static constexpr double kPopupSeconds = 2.5;  // from a popup's tween-in to its tween-out

    engine::Ref<TweenUI> popup;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::SceneObject> popupWindow;
    engine::Ref<engine::Text> popupWindowText;
    engine::Ref<engine::Text> debugger;

    void Awake() override;
    void Start() override;

    void ToggleLoadingPanel(bool val);
    // An empty `msg` keeps the window's previous text.
    void TogglePopupWindow(bool val, const std::string& msg);
    // Each call tweens the popup in with its text and schedules its own tween-out.
    void ShowPopup(const std::string& msg);
    void ClosePopupWindow();
    // Takes the timed popup away now when it shows `msg` (a message of a page that was left);
    // any other popup runs on.
    void DismissPopup(const std::string& msg);
    void Debugger(const std::string& msg);
    void tempClearDebugger();

private:
    engine::Task PopupTimer();
};
