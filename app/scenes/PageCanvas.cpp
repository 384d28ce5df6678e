/*
 * Switches off the loading panel only if a popup controller exists, then makes the canvas with the
 * background as first child, ahead of page widgets.
 */
#include "app/scenes/PageCanvas.h"

#include "app/scenes/UiContent.h"
#include "app/ui/PopupController.h"

namespace scenes {

engine::SceneObject& PageCanvas() {
    if (PopupController* popups = PopupController::instance.Get()) popups->ToggleLoadingPanel(false);
    engine::SceneObject& root = CanvasObject("Canvas").gameObject();
    AddImage(StretchedObject("Background", &root.transform()).gameObject(), engine::Color::FromBytes(18, 20, 32));
    return root;
}

}  // namespace scenes
