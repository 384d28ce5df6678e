/*
 * Gives the shell a camera to draw through: the scene's main one, or this object's own when there
 * is none.
 */
#include "app/desktop/PageCamera.h"

PageCamera& PageCamera::Create(engine::Runtime& runtime, desktop::DesktopShell& shell) {
    engine::SceneObject& object = runtime.CreateObject("PageCamera");
    runtime.DontDestroyOnLoad(object);
    object.transform().localPosition = {0, -10000, 0};
    auto& camera = object.AddComponent<engine::Camera>();
    camera.backgroundColor = engine::Color::FromBytes(18, 20, 32);  // the pages' own background
    auto& page = object.AddComponent<PageCamera>();
    page.shell_ = &shell;
    page.camera_ = &camera;
    page.Choose();
    return page;
}

void PageCamera::Choose() {
    // Cleared first, or the lookup below would take this camera for a scene's.
    if (engine::Camera::main.Get() == camera_) engine::Camera::main.Reset();
    engine::Camera* scene = engine::Camera::main.Get();
    shell_->SetCamera(scene ? scene : camera_);
}
