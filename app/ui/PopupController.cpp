/*
 * Drives the loading panel, the message window, the timed popup and the diagnostics text. Showing
 * a popup or toggling the window first hides the loading panel. The popup's movement is left to
 * TweenUI, started and ended by the PopupTimer task.
 */
#include "app/ui/PopupController.h"

#include "engine/core/Runtime.h"

void PopupController::Awake() {
    auto& rt = engine::Runtime::Current();
    if (instance && instance.Get() != this) {
        // The whole scene object goes, not just this component, so a scene's duplicate panels do
        // not stay beside the kept ones.
        rt.Destroy(&gameObject());
        return;
    }
    instance = this;
    rt.DontDestroyOnLoad(gameObject());
}

void PopupController::Start() {
    ToggleLoadingPanel(false);
    if (engine::SceneObject* window = popupWindow.Get()) window->SetActive(false);
}

void PopupController::ToggleLoadingPanel(bool val) {
    if (engine::SceneObject* panel = loadingPanel.Get()) panel->SetActive(val);
}

void PopupController::TogglePopupWindow(bool val, const std::string& msg) {
    ToggleLoadingPanel(false);
    if (!msg.empty())
        if (engine::Text* text = popupWindowText.Get()) text->text = msg;
    if (engine::SceneObject* window = popupWindow.Get()) window->SetActive(val);
}

void PopupController::ShowPopup(const std::string& msg) {
    ToggleLoadingPanel(false);
    if (engine::Text* text = label.Get()) text->text = msg;
    StartTask(PopupTimer());
}

engine::Task PopupController::PopupTimer() {
    if (TweenUI* p = popup.Get()) p->TweenIn();
    // The popup reference is read again after the wait, since it may have become empty by then.
    co_await engine::Seconds(kPopupSeconds);
    if (TweenUI* p = popup.Get()) p->TweenOut();
}

void PopupController::DismissPopup(const std::string& msg) {
    engine::Text* text = label.Get();
    // Only an exact match is dismissed. Clearing the text afterwards makes a second call with the
    // same message do nothing.
    if (!text || text->text.empty() || text->text != msg) return;
    text->text.clear();
    if (TweenUI* p = popup.Get()) p->TweenOut();
}

// The empty message leaves the window's text in place; the loading panel is hidden as well.
void PopupController::ClosePopupWindow() { TogglePopupWindow(false, ""); }

void PopupController::Debugger(const std::string& msg) {
    if (engine::Text* text = debugger.Get()) text->text += "\n" + msg;
}

void PopupController::tempClearDebugger() {
    if (engine::Text* text = debugger.Get()) text->text = ">> DEBUGGER:";
}
