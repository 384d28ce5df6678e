// One runtime frame (1/60 s, physics steps included) of a falling-notes board: 20,000 bar
// colliders under one moving container passing three trigger zones (the visible area, the hit
// line and the miss line). Cases: (a) the bars spread far ahead, few in the zones at once;
// (b) 2,000 bars inside the visible area at once. The board swings back and forth along z, so bars
// keep entering and leaving the zones and the scene stays the same over any number of frames.
// Counters: median and 95th percentile of the whole frame, the median physics step, and the heap
// allocations made inside physics steps once the scene has settled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of the program.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replacement new above takes its memory from malloc; GCC 12 still flags free() in here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

class Swing : public Component {
public:
    void FixedUpdate() override {
        ++steps_;
        transform().localPosition.z = 3.0f * std::sin(0.05f * static_cast<float>(steps_));
    }

private:
    int steps_ = 0;
};

class ZoneCounter : public Component {
public:
    long enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// Times (and counts the allocations of) the physics systems between it and its partner added
// after the world.
class StepClock : public RuntimeSystem {
public:
    StepClock* start = nullptr;  // set on the closing clock
    Clock::time_point at;
    long allocationsAt = 0;
    long allocations = 0;
    std::vector<double>* samples = nullptr;
    void PhysicsStep() override {
        at = Clock::now();
        allocationsAt = g_allocations.load(std::memory_order_relaxed);
        if (start && samples) {
            samples->push_back(std::chrono::duration<double, std::micro>(at - start->at).count());
            allocations += allocationsAt - start->allocationsAt;
        }
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_BoardFrame(benchmark::State& state) {
    const int inVisible = static_cast<int>(state.range(0));
    const bool physics = state.range(1) != 0;
    constexpr int kBars = 20000;
    constexpr float kVisibleDepth = 60;

    Runtime rt;
    StepClock before, after;
    PhysicsWorld world;
    after.start = &before;
    rt.AddSystem(&before);
    if (physics) rt.AddSystem(&world);
    rt.AddSystem(&after);

    ZoneCounter* counters[3];
    const struct {
        float z, depth;
    } zones[3] = {{kVisibleDepth / 2, kVisibleDepth}, {5, 0.5f}, {-2, 1}};
    for (int i = 0; i < 3; ++i) {
        auto& z = rt.CreateObject("zone");
        z.transform().localPosition = {0, 0, zones[i].z};
        auto& box = z.AddComponent<BoxCollider>();
        box.size = {100, 4, zones[i].depth};
        box.isTrigger = true;
        counters[i] = &z.AddComponent<ZoneCounter>();
    }

    auto& board = rt.CreateObject("board");
    board.AddComponent<Swing>();
    auto mesh = Mesh::Box({0.8f, 0.3f, 1});
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> lane(0, 87);
    std::uniform_real_distribution<float> length(0.3f, 2.0f);
    // Bars in the visible area, then the rest spread far ahead; one bar per unit of z out there.
    std::uniform_real_distribution<float> inside(4, kVisibleDepth - 4), ahead(kVisibleDepth + 10, kVisibleDepth + 10 + kBars);
    // Made in the order of their notes, as a song is laid out.
    std::vector<float> starts;
    for (int i = 0; i < kBars; ++i) starts.push_back(i < inVisible ? inside(rng) : ahead(rng));
    std::sort(starts.begin(), starts.end());
    for (float z : starts) {
        auto& bar = rt.CreateObject("bar", &board.transform());
        bar.AddComponent<MeshFilter>().mesh = mesh;
        bar.AddComponent<BoxCollider>();  // sized by the mesh
        bar.transform().localPosition = {static_cast<float>(lane(rng)) - 43.5f, 0, z};
        bar.transform().localScale = {1, 1, length(rng)};
    }

    // Settle: starts, the first full sort, the first pairs.
    for (int i = 0; i < 120; ++i) rt.Frame(1.0 / 60);

    std::vector<double> frames, steps;
    frames.reserve(1 << 16);
    steps.reserve(1 << 16);
    after.samples = &steps;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt.Frame(1.0 / 60);
        auto t1 = Clock::now();
        if (frames.size() < frames.capacity()) frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    after.samples = nullptr;
    state.counters["frame_median_us"] = Percentile(frames, 0.5);
    state.counters["frame_p95_us"] = Percentile(frames, 0.95);
    state.counters["step_median_us"] = Percentile(steps, 0.5);
    state.counters["pairs"] = static_cast<double>(world.TriggerPairCount());
    state.counters["step_allocations"] = static_cast<double>(after.allocations);
    state.counters["visible_stays_per_step"] =
        static_cast<double>(counters[0]->stays) / std::max<double>(1, static_cast<double>(steps.size()) + 100);
}
BENCHMARK(BM_BoardFrame)
    ->ArgNames({"bars_in_visible", "physics"})
    ->Args({20, 1})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
