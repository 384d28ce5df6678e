/*
 * Drives the application frame by frame: pump window events, match sizes, run hooks, advance the
 * runtime, draw and present. Run repeats the timed Step, which measures dt and passes it to
 * Step(dt), and calls Pace between frames. Quit requests from events, signals or callers set flags
 * that Step checks before and after the frame; Finish then runs the exit hook once. The drawn
 * image stays in frame_, where SaveScreenshot can fall back on it.
 */
#include "desktop/window/DesktopShell.h"

#include <algorithm>
#include <thread>

#include "desktop/window/InterruptSignal.h"
#include "engine/log/Log.h"
#include "engine/ui/UiLayout.h"

#ifdef CLAVORA_HAVE_SDL2
#include <SDL2/SDL.h>
#endif

namespace desktop {

DesktopShell::OpenResult DesktopShell::Open(engine::Runtime& runtime, engine::InputSystem& input,
                                            const WindowSettings& settings,
                                            engine::SceneRasterizer::Options raster) {
    SdlWindow::OpenResult opened = SdlWindow::Open(settings);
    if (!opened.window) return {nullptr, opened.error};
    std::unique_ptr<DesktopShell> shell(new DesktopShell(runtime, input, std::move(opened.window),
                                                         settings.vsync, std::move(raster)));
    return {std::move(shell), {}};
}

DesktopShell::DesktopShell(engine::Runtime& runtime, engine::InputSystem& input,
                           std::unique_ptr<SdlWindow> window, bool paced,
                           engine::SceneRasterizer::Options raster)
    : runtime_(runtime),
      input_(input),
      window_(std::move(window)),
      events_(runtime, input),
      rasterizer_(std::move(raster)),
      paced_(paced),
      lastPresent_(std::chrono::steady_clock::now()) {
    InterruptSignal::Install();
    engine::UiLayout::SetScreenSize(static_cast<float>(window_->DrawableWidth()),
                                    static_cast<float>(window_->DrawableHeight()));
    events_.SetWindow(window_->Id(), window_->Mapping());
}

DesktopShell::~DesktopShell() { InterruptSignal::Uninstall(); }

int DesktopShell::AddFrameHook(FrameHook hook) {
    // Ids start at 1 and are not reused, so a stale id removes nothing.
    const int id = nextHookId_++;
    hooks_.emplace_back(id, std::move(hook));
    return id;
}

void DesktopShell::RemoveFrameHook(int id) {
    std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

engine::Camera* DesktopShell::DrawnCamera() const {
    // A chosen camera that is disabled yields null, not Camera::main; the fallback applies when
    // none is set or it was destroyed.
    engine::Camera* camera = camera_ ? camera_.Get() : engine::Camera::main.Get();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

bool DesktopShell::QuitAsked() const { return quitRequested_ || InterruptSignal::Raised(); }

int64_t DesktopShell::Run() {
    const int64_t before = frames_;
    while (Step()) Pace();
    return frames_ - before;
}

bool DesktopShell::Step() {
    const auto now = std::chrono::steady_clock::now();
    const double dt = lastStep_ ? std::chrono::duration<double>(now - *lastStep_).count() : 0.0;
    lastStep_ = now;
    return Step(dt);
}

bool DesktopShell::Step(double dt) {
    if (finished_) return false;
    PumpEvents();
    // A quit found here skips the frame; one raised by a hook or the runtime lets the frame finish
    // and be drawn first, then ends the loop at the second check.
    if (QuitAsked()) {
        Finish();
        return false;
    }
    FollowWindowSize();
    // A copy: a hook may add or remove hooks.
    const std::vector<std::pair<int, FrameHook>> hooks = hooks_;
    // Hooks added now start next frame, and one removed by an earlier hook still runs this time.
    for (const auto& [id, hook] : hooks)
        if (hook) hook(dt);
    runtime_.Frame(dt);
    Draw();
    ++frames_;
    if (QuitAsked()) {
        Finish();
        return false;
    }
    return true;
}

void DesktopShell::Finish() {
    if (finished_) return;
    finished_ = true;
    if (exitHook_) exitHook_();
}

void DesktopShell::FollowWindowSize() {
    if (window_->RefreshSize())
        engine::UiLayout::SetScreenSize(static_cast<float>(window_->DrawableWidth()),
                                        static_cast<float>(window_->DrawableHeight()));
    events_.SetWindow(window_->Id(), window_->Mapping());
    if (engine::Camera* camera = DrawnCamera()) {
        camera->pixelWidth = window_->DrawableWidth();
        camera->pixelHeight = window_->DrawableHeight();
    }
}

void DesktopShell::Draw() {
    if (window_->IsMinimised()) return;  // nothing is shown: keep the last frame
    const int width = window_->DrawableWidth(), height = window_->DrawableHeight();
    frame_.Resize(width, height);
    if (engine::Camera* camera = DrawnCamera()) {
        // A camera that came with this frame (a scene load) gets the drawable's size too.
        camera->pixelWidth = width;
        camera->pixelHeight = height;
        rasterizer_.RenderInto(runtime_, *camera, frame_);
    } else {
        std::fill(frame_.rgba.begin(), frame_.rgba.end(), uint8_t{0});
        // Every fourth byte is alpha: with no camera the frame becomes opaque black, not
        // transparent.
        for (size_t i = 3; i < frame_.rgba.size(); i += 4) frame_.rgba[i] = 255;
    }
    if (!window_->Present(frame_) && !presentWarned_) {
        presentWarned_ = true;
        engine::Log::Warning("window: cannot show the frame (" + window_->LastError() + ")");
    }
}

engine::PngWriteResult DesktopShell::SaveScreenshot(const std::filesystem::path& path) {
    if (frame_.Empty()) return {"no frame has been drawn yet"};
    engine::RasterImage shown;
    if (window_->ReadPixels(shown)) return engine::PngWriter::Write(path, shown);
    return engine::PngWriter::Write(path, frame_);
}

#ifdef CLAVORA_HAVE_SDL2

void DesktopShell::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (events_.Handle(event)) quitRequested_ = true;
}

void DesktopShell::Pace() {
    // Present waited for the display already, unless vsync was not granted or nothing is shown.
    const bool minimised = window_->IsMinimised();
    // Sleeps only while minimised, or when vsync was asked for and not granted; without that
    // request a visible window runs unthrottled.
    if (!minimised && (!paced_ || window_->HasVsync())) return;
    // At 60 Hz the period is about 16.7 ms; a reported rate of 0 or less counts as 1 Hz, which
    // avoids dividing by zero.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1, window_->RefreshRate())));
    const auto next = lastPresent_ + period;
    const auto now = std::chrono::steady_clock::now();
    if (next > now) std::this_thread::sleep_until(next);
    // On time, the schedule advances by exact periods, so sleep overshoot does not add up. When
    // late, it restarts from now: due at 100 ms but reached at 130, the next is due at 130 plus
    // one period, with no burst to catch up.
    lastPresent_ = std::max(next, now);
}

#else

// Without SDL no events are pumped, so quitting comes from a signal or RequestQuit, and the loop
// is not paced.
void DesktopShell::PumpEvents() {}
void DesktopShell::Pace() {}

#endif

}  // namespace desktop
