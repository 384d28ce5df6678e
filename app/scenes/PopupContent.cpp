/*
 * Builds one canvas with the loading panel, the animated popup, the message window and the
 * diagnostics text, then adds the controller and gives it pointers to them. The widgets are all
 * descendants of the canvas that carries the controller, so they share its lifetime.
 */
#include "app/scenes/PopupContent.h"

#include "app/scenes/UiContent.h"

namespace scenes {

PopupController& AddPopupController() {
    engine::Canvas& canvas = CanvasObject("PopupController", 100);
    engine::Transform* root = &canvas.transform();

    engine::RectTransform& loading = StretchedObject("LoadingPanel", root);
    AddImage(loading.gameObject(), engine::Color::FromBytes(0, 0, 0, 160));
    LabelObject("Text", &loading.transform(), "Loading...", {0.5f, 0.5f}, {0, 0}, 22);

    // Pop mode: the scale follows the curve, from nothing to full size and back.
    engine::RectTransform& popRect = RectObject("Popup", root, {0.5f, 0.2f}, {0, 0}, {520, 90});
    engine::SceneObject& pop = popRect.gameObject();
    AddImage(pop, engine::Color::FromBytes(40, 44, 60, 235));
    // Zero scale keeps the popup invisible until its tween first runs.
    pop.transform().localScale = {0, 0, 0};
    auto& tween = pop.AddComponent<TweenUI>();
    tween.tweenPop = true;
    tween.curveIn = AnimationCurve::Linear(0, 0, 1, 1);
    // Mirrors the opening curve, from 1 down to 0: halfway through either one the value is 0.5.
    tween.curveOut = AnimationCurve::Linear(0, 1, 1, 0);
    tween.durationIn = 0.25f;
    tween.durationOut = 0.25f;
    engine::Text& label = LabelObject("Label", &pop.transform(), "", {0.5f, 0.5f}, {0, 0}, 18);

    engine::RectTransform& window = RectObject("PopupWindow", root, {0.5f, 0.5f}, {0, 0}, {560, 320});
    AddImage(window.gameObject(), engine::Color::FromBytes(30, 34, 48, 245));
    engine::Text& windowText = LabelObject("Text", &window.transform(), "", {0.5f, 0.6f}, {0, 0}, 18);
    engine::Button& close = ButtonObject("CloseButton", &window.transform(), "OK", {0.5f, 0}, {0, 50}, {160, 48});
    // Hung from the canvas root and not from the window, so hiding the window leaves this text
    // alone.
    engine::Text& debugger = LabelObject("Debugger", root, "", {0, 0}, {310, 40}, 12);

    // Added once its widgets exist: a second controller removes the whole layer when it wakes.
    auto& popups = canvas.gameObject().AddComponent<PopupController>();
    // Set after AddComponent returns, so code the controller runs while being added cannot count
    // on these pointers.
    popups.loadingPanel = &loading.gameObject();
    popups.popup = &tween;
    popups.label = &label;
    popups.popupWindow = &window.gameObject();
    popups.popupWindowText = &windowText;
    popups.debugger = &debugger;
    close.onClick.AddListener([&popups] { popups.ClosePopupWindow(); });
    return popups;
}

}  // namespace scenes
