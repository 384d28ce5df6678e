#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

// Shows the on-screen keys when the scene asks for them (hidden when the scene starts).
class KeyboardTrigger : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pianoKeyGroup;

    void Start() override {
        if (pianoKeyGroup) pianoKeyGroup->SetActive(false);
    }
    void EnableKeyBoard() {
        if (pianoKeyGroup) pianoKeyGroup->SetActive(true);
    }
};
