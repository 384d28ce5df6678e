/*
 * Lays out the page and hands its status line and two buttons to UI_pageNoJoystick; no click
 * handler is attached here, so the buttons' work is left to that component.
 */
#include "app/scenes/NoJoystickScene.h"

#include "app/content/SongListLoader.h"
#include "app/scenes/PageCanvas.h"
#include "app/scenes/UiContent.h"
#include "app/ui/UI_pageNoJoystick.h"

namespace scenes {
namespace {

void BuildNoJoystick(engine::Scene&) {
    engine::SceneObject& root = PageCanvas();
    engine::Transform* parent = &root.transform();
    root.AddComponent<SongListLoader>().failurePage.clear();
    auto& page = root.AddComponent<UI_pageNoJoystick>();
    LabelObject("Title", parent, "No connection to the song service", {0.5f, 1}, {0, -80}, 28);
    // The opening text is taken from the page class, so the label and the component share one
    // wording.
    page.statusText = &LabelObject("Status", parent, UI_pageNoJoystick::kMessage, {0.5f, 1}, {0, -150}, 18);
    page.retryBtn = &ButtonObject("RetryButton", parent, "Try again", {0.5f, 1}, {0, -230}, {320, 56});
    page.offlineBtn =
        &ButtonObject("OfflineButton", parent, "Play the songs of the app offline", {0.5f, 1}, {0, -310}, {420, 56});
}

}  // namespace

void RegisterNoJoystick(engine::Runtime& rt) { rt.RegisterScene(kNoJoystickScene, BuildNoJoystick); }

}  // namespace scenes
