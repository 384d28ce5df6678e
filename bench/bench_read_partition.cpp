// Reading a song partition from a parsed 50,000-note document (notes per second), and the
// parse of the document text itself.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "app/core/notes/NotefallController.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "net/JsonNode.h"

namespace {

// Builds the song text by hand. The fixed seed repeats the same notes from run to run, channels
// alternate between 1 and 2, and velocities fall in 40 to 119. The comma goes before each item but
// the first, so zero notes would still give a valid empty array.
std::string MakeDocument(int notes) {
    static const char* kNames[] = {"C4", "D4", "E4", "F#4", "G4", "A4", "B4", "C5", "C3", "G2"};
    std::mt19937 rng(7);
    std::string text = R"({"data":{"Items":[)";
    for (int i = 0; i < notes; ++i) {
        if (i) text += ',';
        text += R"({"StartTime":)" + std::to_string(i * 120) + R"(,"Channel":)" + std::to_string(1 + (i % 2)) +
                R"(,"Note":")" + kNames[rng() % 10] + R"(","Length":0.25,"Velocity":)" +
                std::to_string(40 + rng() % 80) + R"(,"Tempo":480})";
    }
    text += R"(]},"hash":"bench","meta":{}})";
    return text;
}

// Built on the first call and shared by both benchmarks, which call it before their timed loops,
// so generating the text is never measured.
const std::string& Document() {
    static const std::string doc = MakeDocument(50000);
    return doc;
}

// Parses once up front, then fills the same controller from the same node in each iteration, which
// leaves JSON parsing out of the figure.
void BM_ReadPartition(benchmark::State& state) {
    auto parsed = net::JsonNode::Parse(Document());
    engine::Log::SetConsoleEnabled(false);
    engine::Runtime rt;
    auto& ctl = rt.CreateObject("notefall").AddComponent<NotefallController>();
    for (auto _ : state) {
        ctl.FillPartition(parsed.node);
        benchmark::DoNotOptimize(ctl.MidiPartition.data());
    }
    // The 50000 here and in the rate below must match the count passed to MakeDocument.
    state.SetItemsProcessed(state.iterations() * 50000);
    state.counters["notes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 50000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadPartition)->Unit(benchmark::kMillisecond);

// The parsed tree is local to the iteration, so freeing it is part of the measured time.
void BM_ParseSongDocument(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        auto parsed = net::JsonNode::Parse(text);
        benchmark::DoNotOptimize(parsed.ok);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["notes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 50000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseSongDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
