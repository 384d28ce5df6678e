#pragma once
// The desktop app's main loop around an engine Runtime: it owns the window, and each frame
//   window events -> frame hooks (the app polls its MIDI sources there) -> Runtime::Frame(dt)
//   -> the scene drawn by the SceneRasterizer through the camera at the drawable size -> present
// with dt from the steady clock (the engine caps it). Before each frame the UI's screen size
// (UiLayout) and the drawn camera's pixel size follow the drawable, so pointer rays and UI
// layout match what is shown.
//
// The loop ends on SDL_QUIT, the window's close button, Ctrl+C / SIGTERM or RequestQuit; it then
// runs the exit hook once (the app saves its settings there).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/window/KeyListener.h"
#include "desktop/window/SdlEventRouter.h"
#include "desktop/window/SdlWindow.h"
#include "desktop/window/WindowSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SceneRasterizer.h"
#include "engine/render/raster/RasterImage.h"

namespace desktop {

class DesktopShell {
  public:
    using FrameHook = std::function<void(double dt)>;
    struct OpenResult {
        std::unique_ptr<DesktopShell> shell;
        std::string error;  // set when shell is null: no window could be opened
    };

    // The runtime and input system must outlive the shell; the input system should be one of
    // the runtime's systems.
    [[nodiscard]] static OpenResult Open(engine::Runtime& runtime, engine::InputSystem& input,
                                         const WindowSettings& settings = {},
                                         engine::SceneRasterizer::Options raster = {});
    ~DesktopShell();
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // The camera drawn; null (the default) draws Camera::main. A destroyed camera reads as null.
    void SetCamera(engine::Camera* camera) { camera_ = camera; }
    void SetKeyListener(KeyListener* listener) { events_.SetKeyListener(listener); }
    void SetExitHook(std::function<void()> hook) { exitHook_ = std::move(hook); }
    // Runs every frame before Runtime::Frame, in the order added. Returns an id for removal.
    int AddFrameHook(FrameHook hook);
    void RemoveFrameHook(int id);

    void RequestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool Finished() const { return finished_; }

    // Runs frames until the loop ends; returns how many ran. With vsync asked for but not
    // granted, or while minimised, the loop is paced to the display's refresh rate.
    int64_t Run();
    // One pass of the loop with the real clock (dt 0 the first time), or with a given dt.
    // False once the loop has ended (the exit hook has then run).
    bool Step();
    bool Step(double dt);

    // Writes what the window shows (read back from the renderer, or the last drawn frame when
    // that fails) as a PNG file.
    [[nodiscard]] engine::PngWriteResult SaveScreenshot(const std::filesystem::path& path);

    [[nodiscard]] const engine::RasterImage& LastFrame() const { return frame_; }
    [[nodiscard]] int64_t FrameCount() const { return frames_; }
    [[nodiscard]] SdlWindow& Window() { return *window_; }
    [[nodiscard]] SdlEventRouter& Events() { return events_; }
    [[nodiscard]] engine::SceneRasterizer& Rasterizer() { return rasterizer_; }
    // The camera the next frame is drawn through, or null.
    [[nodiscard]] engine::Camera* DrawnCamera() const;

  private:
    DesktopShell(engine::Runtime& runtime, engine::InputSystem& input,
                 std::unique_ptr<SdlWindow> window, bool paced,
                 engine::SceneRasterizer::Options raster);
    void PumpEvents();
    void FollowWindowSize();
    void Draw();
    void Pace();
    void Finish();
    [[nodiscard]] bool QuitAsked() const;

    engine::Runtime& runtime_;
    engine::InputSystem& input_;
    std::unique_ptr<SdlWindow> window_;
    SdlEventRouter events_;
    engine::SceneRasterizer rasterizer_;
    engine::RasterImage frame_;
    engine::Ref<engine::Camera> camera_;
    std::vector<std::pair<int, FrameHook>> hooks_;
    int nextHookId_ = 1;
    std::function<void()> exitHook_;
    bool quitRequested_ = false;
    bool finished_ = false;
    bool presentWarned_ = false;
    bool paced_ = true;  // the settings asked for vsync
    int64_t frames_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastStep_;
    std::chrono::steady_clock::time_point lastPresent_;
};

}  // namespace desktop
