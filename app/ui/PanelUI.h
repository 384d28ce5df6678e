#pragma once
// One step of an in-scene panel sequence: the button on `currentPanel` that opens `nextPanel`.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

struct PanelUI {
    engine::Ref<engine::SceneObject> currentPanel;
    engine::Ref<engine::SceneObject> nextPanel;
    engine::Ref<engine::Button> btn;
};
