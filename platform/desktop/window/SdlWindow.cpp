#include "desktop/window/SdlWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/log/Log.h"

#ifdef CLAVORA_HAVE_SDL2
#include <SDL2/SDL.h>
#endif

namespace desktop {
namespace {

// Where the failure came from, and what to do about it.
std::string OpenError(const std::string& what) {
    const char* display = std::getenv("DISPLAY");
    std::string where =
        display && *display ? std::string("DISPLAY=") + display : std::string("DISPLAY is not set");
    return "cannot open a window: " + what + " (" + where +
           "); run with --headless to play without a window";
}

}  // namespace

#ifdef CLAVORA_HAVE_SDL2

namespace {

bool g_forcedSoftware = false;  // this process set the render-driver hint

// R, G, B, A bytes to the 32-bit words of SDL's RGB888 / ARGB8888 on a little-endian machine
// (bytes B, G, R, A), opaque. Whole words, so the compiler does several pixels at once.
void SwapRedBlue(const uint8_t* from, uint8_t* to, int pixels) {
    for (int i = 0; i < pixels; ++i) {
        uint32_t w;
        std::memcpy(&w, from + 4 * i, 4);
        w = ((w >> 16) & 0xFFu) | (w & 0xFF00u) | ((w & 0xFFu) << 16) | 0xFF000000u;
        std::memcpy(to + 4 * i, &w, 4);
    }
}

}  // namespace

SdlWindow::OpenResult SdlWindow::Open(const WindowSettings& settings) {
    OpenResult result;
    std::unique_ptr<SdlWindow> self(new SdlWindow);
    // The shell handles Ctrl+C itself (InterruptSignal); SDL's handler would only queue a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (settings.softwareRenderer) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        g_forcedSoftware = true;
    } else if (g_forcedSoftware) {
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);  // back to the environment's choice
        g_forcedSoftware = false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        result.error = OpenError(std::string("SDL could not start video (") + SDL_GetError() + ")");
        return result;
    }
    self->videoInitialised_ = true;
    // With no display SDL falls back to drivers that draw nowhere; only take one when asked to.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        result.error = OpenError("no display found (SDL offers only its " + driver + " driver)");
        return result;
    }

    const int width = std::clamp(settings.width, 1, 16384);
    const int height = std::clamp(settings.height, 1, 16384);
    self->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!self->window_) {
        result.error = OpenError(std::string("SDL_CreateWindow failed (") + SDL_GetError() + ")");
        return result;
    }
    self->id_ = SDL_GetWindowID(self->window_);

    const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!settings.softwareRenderer)
        self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!self->renderer_) {
        if (!settings.softwareRenderer)
            engine::Log::Info(std::string("window: no accelerated renderer (") + SDL_GetError() +
                              "), using the software renderer");
        // The software renderer draws into the window's own surface (shared memory on X11).
        // Left to itself SDL may put that surface on an OpenGL texture, which with a software
        // GL (a virtual display, a machine without GPU) costs several times more per frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE | vsync);
    }
    if (!self->renderer_) {
        result.error = OpenError(std::string("SDL_CreateRenderer failed (") + SDL_GetError() + ")");
        return result;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(self->renderer_, &info) == 0) {
        self->rendererName_ = info.name ? info.name : "";
        self->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        self->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // A texture in the window's own 32-bit layout is copied to it as it is; the frame is
    // rearranged into it on upload, cheaper than SDL's general conversion.
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(self->window_);
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN &&
        (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888))
        self->textureFormat_ = windowFormat;
    else
        self->textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    self->RefreshSize();
    if (!self->EnsureTexture(self->DrawableWidth(), self->DrawableHeight())) {
        result.error = OpenError(self->error_);
        return result;
    }
    engine::Log::Info("window: " + std::to_string(self->DrawableWidth()) + "x" +
                      std::to_string(self->DrawableHeight()) + " pixels, renderer '" +
                      self->rendererName_ + "'" + (self->vsync_ ? ", vsync" : ""));
    result.window = std::move(self);
    return result;
}

SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last SDL user frees what SDL keeps process-wide (its D-Bus connection, hints).
    if (videoInitialised_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlWindow::RefreshSize() {
    ScreenMapping m = mapping_;
    SDL_GetWindowSize(window_, &m.windowWidth, &m.windowHeight);
    if (!renderer_ ||
        SDL_GetRendererOutputSize(renderer_, &m.drawableWidth, &m.drawableHeight) != 0) {
        m.drawableWidth = m.windowWidth;
        m.drawableHeight = m.windowHeight;
    }
    const bool changed =
        m.drawableWidth != mapping_.drawableWidth || m.drawableHeight != mapping_.drawableHeight;
    mapping_ = m;
    return changed;
}

int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool SdlWindow::IsMinimised() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SdlWindow::EnsureTexture(int width, int height) {
    if (texture_ && width == textureWidth_ && height == textureHeight_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    textureWidth_ = textureHeight_ = 0;
    texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING,
                                 std::max(1, width), std::max(1, height));
    if (!texture_) {
        error_ = std::string("SDL_CreateTexture failed (") + SDL_GetError() + ")";
        return false;
    }
    // The frame is opaque whatever its alpha channel holds.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = std::max(1, width);
    textureHeight_ = std::max(1, height);
    return true;
}

bool SdlWindow::Present(const engine::RasterImage& frame) {
    const bool valid = !frame.Empty() &&
                       frame.rgba.size() ==
                           static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4;
    // A frame of the drawable's size covers every pixel: no clear needed.
    if (!valid || frame.width != DrawableWidth() || frame.height != DrawableHeight()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    bool ok = true;
    if (valid) {
        ok = EnsureTexture(frame.width, frame.height) && Upload(frame) &&
             SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) == 0;
        if (!ok && error_.empty()) error_ = SDL_GetError();
    }
    SDL_RenderPresent(renderer_);
    if (ok) error_.clear();
    return ok;
}

bool SdlWindow::Upload(const engine::RasterImage& frame) {
    // RGBA32 is R, G, B, A in byte order on every machine: the RasterImage layout.
    if (textureFormat_ == SDL_PIXELFORMAT_RGBA32)
        return SDL_UpdateTexture(texture_, nullptr, frame.rgba.data(), frame.width * 4) == 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.rgba.data() + frame.Offset(0, y);
        SwapRedBlue(
            row,
            static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
            frame.width);
    }
    SDL_UnlockTexture(texture_);
    return true;
}

bool SdlWindow::ReadPixels(engine::RasterImage& out) {
    if (!texture_) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int width = 0, height = 0;
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0 ||
        SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        error_ = SDL_GetError();
        return false;
    }
    out.Resize(width, height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                             width * 4) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    return true;
}

#else  // built without SDL2

SdlWindow::OpenResult SdlWindow::Open(const WindowSettings&) {
    return {nullptr, OpenError("built without SDL2")};
}
SdlWindow::~SdlWindow() = default;
bool SdlWindow::RefreshSize() { return false; }
int SdlWindow::RefreshRate() const { return 60; }
bool SdlWindow::IsMinimised() const { return false; }
bool SdlWindow::EnsureTexture(int, int) { return false; }
bool SdlWindow::Upload(const engine::RasterImage&) { return false; }
bool SdlWindow::Present(const engine::RasterImage&) { return false; }
bool SdlWindow::ReadPixels(engine::RasterImage&) { return false; }

#endif

}  // namespace desktop
