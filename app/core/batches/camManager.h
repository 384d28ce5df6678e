#pragma once
// Switches the play scene between its intro camera and its game camera.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class camManager : public engine::Component {
public:
    engine::Ref<engine::Camera> gameCamera, introCamera;

    // The intro camera's object shows, the game camera's object goes.
    void IntroCamAnim();
    // The game camera renders again (its object back on), the intro camera stops.
    void IngameCamera();
};
