#pragma once
// The desktop window: an SDL2 window (resizable, high-DPI aware), an SDL renderer presenting in
// step with the display when it can, and a streaming texture the software-rendered frame is
// uploaded into every frame. The renderer is an accelerated one when SDL has one that works and
// SDL's software renderer otherwise (or when the settings force it), so no GPU is assumed.
//
// Opening fails with a readable error, never a crash, when there is no display (no DISPLAY,
// a dead X server, a build without SDL2); the error suggests --headless.
#include <cstdint>
#include <memory>
#include <string>

#include "desktop/window/ScreenMapping.h"
#include "desktop/window/WindowSettings.h"
#include "engine/render/raster/RasterImage.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace desktop {

class SdlWindow {
  public:
    struct OpenResult {
        std::unique_ptr<SdlWindow> window;
        std::string error;  // set when window is null
    };
    [[nodiscard]] static OpenResult Open(const WindowSettings& settings);

    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Sizes as of the last RefreshSize: window points and drawable pixels.
    [[nodiscard]] const ScreenMapping& Mapping() const { return mapping_; }
    [[nodiscard]] int DrawableWidth() const { return mapping_.drawableWidth; }
    [[nodiscard]] int DrawableHeight() const { return mapping_.drawableHeight; }
    // Reads the current sizes from SDL; true when the drawable size changed.
    bool RefreshSize();

    [[nodiscard]] uint32_t Id() const { return id_; }
    [[nodiscard]] SDL_Window* Handle() const { return window_; }
    [[nodiscard]] const std::string& RendererName() const { return rendererName_; }
    [[nodiscard]] bool IsAccelerated() const { return accelerated_; }
    // Present waits for the display (real or SDL's simulated vsync).
    [[nodiscard]] bool HasVsync() const { return vsync_; }
    // The display's refresh rate in Hz (60 when SDL does not know it).
    [[nodiscard]] int RefreshRate() const;
    [[nodiscard]] bool IsMinimised() const;

    // Uploads `frame` (drawable-sized; other sizes are scaled to fit) and shows it. False, with
    // LastError set, when SDL fails; the next call tries again.
    [[nodiscard]] bool Present(const engine::RasterImage& frame);
    // Composes the last presented frame again and reads the renderer's pixels back: what the
    // window shows, after SDL's upload and conversion. Does not present.
    [[nodiscard]] bool ReadPixels(engine::RasterImage& out);
    [[nodiscard]] const std::string& LastError() const { return error_; }

  private:
    SdlWindow() = default;
    [[nodiscard]] bool EnsureTexture(int width, int height);
    [[nodiscard]] bool Upload(const engine::RasterImage& frame);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    uint32_t textureFormat_ = 0;  // SDL_PixelFormatEnum
    bool videoInitialised_ = false;
    uint32_t id_ = 0;
    ScreenMapping mapping_;
    std::string rendererName_;
    bool accelerated_ = false;
    bool vsync_ = false;
    std::string error_;
};

}  // namespace desktop
