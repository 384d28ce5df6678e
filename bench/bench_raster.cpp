// Software rendering of a 1280x720 keyboard frame with about 3,000 quads (88 box keys and
// falling bars), with and without world labels, and PNG encoding of the result.
#include <benchmark/benchmark.h>

#include "engine/render/PngWriter.h"
#include "engine/render/SceneRasterizer.h"
#include "tests/platform/engine/render/raster/DemoKeyboardScene.h"

namespace {

// Builds the scene once and renders it again and again into one image sized beforehand, so neither
// scene building nor sizing is timed. The first argument is the number of bars; a non-zero second
// one turns the labels on.
void BM_RenderKeyboardFrame(benchmark::State& state) {
    engine::Runtime rt;
    const int bars = static_cast<int>(state.range(0));
    raster_test::DemoKeyboard demo = raster_test::BuildDemoKeyboard(rt, bars, state.range(1) != 0);
    engine::SceneRasterizer raster;
    engine::RasterImage frame;
    frame.Resize(1280, 720);
    for (auto _ : state) {
        raster.RenderInto(rt, *demo.camera, frame);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
    // Worked out from the scene's make-up, not reported by the rasterizer: 2400 bars give 2400 +
    // 528 + 12 = 2940, and 60 bars give 600.
    state.counters["quads"] = bars + 88 * 6 + 2 * 6;
    state.counters["triangles"] = raster.LastStats().triangles;
}
BENCHMARK(BM_RenderKeyboardFrame)
    ->ArgNames({"bars", "labels"})
    ->Args({60, 1})
    ->Args({2400, 0})
    ->Args({2400, 1})
    ->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
    engine::Runtime rt;
    raster_test::DemoKeyboard demo = raster_test::BuildDemoKeyboard(rt);
    engine::SceneRasterizer raster;
    // Rendered once outside the loop, so that only the encoding is timed.
    const engine::RasterImage frame = raster.Render(rt, *demo.camera, 1280, 720);
    for (auto _ : state) benchmark::DoNotOptimize(engine::PngWriter::Encode(frame));
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
