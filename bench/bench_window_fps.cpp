// Frames per second of the desktop window's drawing at 1280x720 with 2,000 falling bars in view
// (the keyboard scene of the rasterizer tests: 88 box keys, key bed, track, bars of which every
// fifth is translucent): the software rasterizer alone, and rasterizer + texture upload + present
// through SDL's software renderer on a private Xvfb display (skipped without Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "desktop/window/SdlWindow.h"
#include "engine/log/Log.h"
#include "engine/render/SceneRasterizer.h"
#include "tests/platform/desktop/window/XvfbDisplay.h"
#include "tests/platform/engine/render/raster/DemoKeyboardScene.h"

namespace {

constexpr int kBars = 2000;

void Fps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RasterizeFrame(benchmark::State& state) {
    engine::Runtime rt;
    raster_test::DemoKeyboard demo = raster_test::BuildDemoKeyboard(rt, kBars, false);
    engine::SceneRasterizer raster;
    engine::RasterImage frame;
    frame.Resize(1280, 720);
    for (auto _ : state) {
        raster.RenderInto(rt, *demo.camera, frame);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
    Fps(state);
    state.counters["triangles"] = raster.LastStats().triangles;
}
BENCHMARK(BM_RasterizeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    std::unique_ptr<window_test::XvfbDisplay> display;
    if (!std::getenv("DISPLAY")) {
        display = std::make_unique<window_test::XvfbDisplay>();
        if (!display->Ok()) {
            state.SkipWithError(("no display: " + display->Error()).c_str());
            return;
        }
        setenv("DISPLAY", display->Name().c_str(), 1);
    }
    desktop::WindowSettings settings;
    settings.vsync = false;  // measure the drawing, not the display's pace
    settings.softwareRenderer = true;
    auto opened = desktop::SdlWindow::Open(settings);
    if (!opened.window) {
        state.SkipWithError(opened.error.c_str());
        return;
    }
    desktop::SdlWindow& window = *opened.window;
    engine::Runtime rt;
    raster_test::DemoKeyboard demo = raster_test::BuildDemoKeyboard(rt, kBars, false);
    engine::SceneRasterizer raster;
    engine::RasterImage frame;
    frame.Resize(window.DrawableWidth(), window.DrawableHeight());
    for (auto _ : state) {
        raster.RenderInto(rt, *demo.camera, frame);
        if (!window.Present(frame)) {
            state.SkipWithError(window.LastError().c_str());
            break;
        }
    }
    Fps(state);
    state.counters["width"] = window.DrawableWidth();
    opened.window.reset();
    if (display) unsetenv("DISPLAY");
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
