#pragma once
// The camera the window draws through on pages that have none of their own (the dashboard and
// the other UI-only pages): it looks at nothing, so such a page shows its background colour
// and its UI. A scene's own camera (Camera::main) is drawn whenever there is one; this one never
// takes its place as the main camera. The choice is made at the end of each frame, after the
// frame's scene loads, so the frame drawn next is never without a camera.
#include "desktop/window/DesktopShell.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class PageCamera : public engine::Component {
  public:
    // A long-lived object carrying the camera, drawn by `shell` when no scene camera is there.
    static PageCamera& Create(engine::Runtime& runtime, desktop::DesktopShell& shell);

    void LateUpdate() override { Choose(); }
    // Points the shell at the scene's camera, or this one when there is none.
    void Choose();

    [[nodiscard]] engine::Camera& Camera() { return *camera_; }

  private:
    desktop::DesktopShell* shell_ = nullptr;
    engine::Camera* camera_ = nullptr;
};
