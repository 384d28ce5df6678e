// Press-to-sound latency of the live audio path, and what one device buffer costs to render.
//
// A thread stands in for the SDL callback: on a steady clock of one device buffer (128 frames at
// 48 kHz, the app's default, or the 256 it falls back to) it calls
// RealtimeMixer::Fill and looks for the first non-zero sample. The benchmark thread plays the
// main loop: at a random moment within the device period it sends a scripted key press through
// the command queue, then waits for that thread to hear it. The latency measured runs from just
// before the push to the return of the Fill that wrote the note's first sample, so it covers the
// wait for the next callback, the queue and the render; the device's own output buffering comes
// on top of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

#include <vector>

#include "AudioThreadPriority.h"
#include "desktop/audio/RealtimeMixer.h"
#include "engine/audio/AudioClip.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr size_t kBufferFrames = 128;  // the app's default device buffer

std::chrono::nanoseconds PeriodOf(size_t frames) {
    return std::chrono::nanoseconds(1'000'000'000LL * static_cast<long long>(frames) / kRate);
}

// A two-second tone at 44.1 kHz, so voices are resampled as piano samples would be. With
// `level` 0 it is silence that still costs a full mix.
engine::AudioClipPtr Tone(float level = 0.5f) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "tone";
    clip->sampleRate = 44100;
    clip->channels = 1;
    clip->samples.resize(2 * 44100);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = level * static_cast<float>(std::sin(0.031 * static_cast<double>(i)));
    return clip;
}

// A short click: the note being timed, over before the next press.
engine::AudioClipPtr Click() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "click";
    clip->sampleRate = kRate;
    clip->channels = 1;
    clip->samples.assign(64, 0.8f);
    return clip;
}

// Calls Fill once per device period, as SDL's audio thread would, and reports when a buffer
// carrying sound follows an armed press.
class SimulatedDevice {
  public:
    SimulatedDevice(desktop::RealtimeMixer& mixer, size_t frames)
        : mixer_(mixer), frames_(frames), period_(PeriodOf(frames)), thread_([this] { Run(); }) {}
    ~SimulatedDevice() {
        stop_.store(true);
        thread_.join();
    }

    void Arm() { armed_.store(true, std::memory_order_release); }
    // Waits until the armed press was heard (false after `timeout`) and says when. How soon
    // this thread notices does not matter: the time is the one the device thread took.
    [[nodiscard]] bool WaitHeard(uint32_t seen, std::chrono::milliseconds timeout,
                                 Clock::time_point& heardAt, Clock::duration& fillTime) {
        const auto deadline = Clock::now() + timeout;
        while (heard_.load(std::memory_order_acquire) == seen) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        heardAt = Clock::time_point(Clock::duration(heardAtTicks_.load(std::memory_order_acquire)));
        fillTime = Clock::duration(fillTicks_.load(std::memory_order_acquire));
        return true;
    }
    [[nodiscard]] uint32_t HeardCount() const { return heard_.load(std::memory_order_acquire); }

  private:
    void Run() {
        bench::RaiseToRealtimePriority();
        std::vector<float> buffer(frames_ * 2);
        auto next = Clock::now();
        while (!stop_.load(std::memory_order_relaxed)) {
            next += period_;
            std::this_thread::sleep_until(next);
            // Looking at `armed_` first: a press pushed after this load cannot be in this buffer
            // unless it was armed before, so a silent buffer is never mistaken for the press.
            const bool armed = armed_.load(std::memory_order_acquire);
            const auto start = Clock::now();
            mixer_.Fill(buffer.data(), frames_);
            const auto done = Clock::now();
            if (!armed) continue;
            const bool sound =
                std::any_of(buffer.begin(), buffer.end(), [](float s) { return s != 0.0f; });
            if (!sound) continue;
            armed_.store(false, std::memory_order_relaxed);
            heardAtTicks_.store(done.time_since_epoch().count(), std::memory_order_release);
            fillTicks_.store((done - start).count(), std::memory_order_release);
            heard_.fetch_add(1, std::memory_order_release);
        }
    }

    desktop::RealtimeMixer& mixer_;
    size_t frames_;
    std::chrono::nanoseconds period_;
    std::atomic<bool> stop_{false}, armed_{false};
    std::atomic<uint32_t> heard_{0};
    std::atomic<Clock::rep> heardAtTicks_{0}, fillTicks_{0};
    std::thread thread_;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[index];
}

// Arguments: voices already sounding, and the device buffer in frames. The voices loop a silent clip at full volume, so they cost a full
// mix while the timed note stays the only non-zero signal.
void BM_PressToSound(benchmark::State& state) {
    const auto background = static_cast<int>(state.range(0));
    const auto frames = static_cast<size_t>(state.range(1));
    const auto period = PeriodOf(frames);
    desktop::RealtimeMixer mixer(kRate, 128);
    const auto silence = Tone(0.0f);
    for (int i = 0; i < background; ++i)
        (void)mixer.StartVoice(silence, 1.0f, 0.5f + static_cast<float>(i % 24) / 16.0f, true);
    const auto click = Click();
    std::mt19937 random(42);
    std::uniform_int_distribution<int64_t> phase(0, period.count() - 1);
    std::vector<double> latencies;
    double fillSum = 0.0;

    SimulatedDevice device(mixer, frames);
    std::this_thread::sleep_for(4 * period);  // the background voices are running
    for (auto _ : state) {
        // Presses land anywhere within the device period, as a player's would.
        std::this_thread::sleep_for(std::chrono::nanoseconds(phase(random)));
        const uint32_t seen = device.HeardCount();
        device.Arm();
        const auto pressed = Clock::now();
        if (mixer.StartVoice(click, 1.0f) == desktop::RealtimeMixer::kNoVoice) {
            state.SkipWithError("command queue full");
            break;
        }
        Clock::time_point heardAt;
        Clock::duration fillTime{};
        if (!device.WaitHeard(seen, std::chrono::milliseconds(500), heardAt, fillTime)) {
            state.SkipWithError("the press was never heard");
            break;
        }
        const double seconds = std::chrono::duration<double>(heardAt - pressed).count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1e6);
        fillSum += std::chrono::duration<double, std::micro>(fillTime).count();
        mixer.CollectReleased();
    }
    if (latencies.empty()) return;
    double sum = 0.0;
    for (double l : latencies) sum += l;
    state.counters["latency_us_mean"] = sum / static_cast<double>(latencies.size());
    state.counters["latency_us_p50"] = Percentile(latencies, 0.50);
    state.counters["latency_us_p99"] = Percentile(latencies, 0.99);
    state.counters["latency_us_max"] = Percentile(latencies, 1.0);
    // Of the mean, the part spent in the callback that rendered the press (queue and mix); the
    // rest is waiting for that callback.
    state.counters["fill_us_mean"] = fillSum / static_cast<double>(latencies.size());
    state.counters["period_us"] = std::chrono::duration<double, std::micro>(period).count();
}
BENCHMARK(BM_PressToSound)
    ->ArgNames({"background_voices", "buffer_frames"})
    ->ArgsProduct({{0, 64}, {128, 256}})
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Cost of one 128-frame callback with `voices` resampled voices, against the 2667 us it may take.
void BM_RenderBuffer(benchmark::State& state) {
    const auto voices = static_cast<int>(state.range(0));
    desktop::RealtimeMixer mixer(kRate, desktop::RealtimeMixer::kMaxVoices);
    const auto tone = Tone();
    for (int i = 0; i < voices; ++i)
        (void)mixer.StartVoice(tone, 1.0f / static_cast<float>(voices),
                               0.5f + static_cast<float>(i % 24) / 16.0f, true);
    std::vector<float> buffer(kBufferFrames * 2);
    mixer.Fill(buffer.data(), kBufferFrames);  // applies the starts
    for (auto _ : state) {
        mixer.Fill(buffer.data(), kBufferFrames);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    if (mixer.ActiveVoices() != static_cast<size_t>(voices)) state.SkipWithError("voices missing");
    state.counters["voices"] = voices;
    state.counters["buffers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderBuffer)->ArgName("voices")->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// The same buffer while the main thread keeps playing notes: a start and a stop per buffer go
// through the queue and split the buffer at their onsets.
void BM_RenderBufferWithCommands(benchmark::State& state) {
    desktop::RealtimeMixer mixer(kRate, 128);
    const auto tone = Tone();
    for (int i = 0; i < 64; ++i)
        (void)mixer.StartVoice(tone, 1.0f / 64, 0.5f + static_cast<float>(i % 24) / 16.0f, true);
    std::vector<float> buffer(kBufferFrames * 2);
    mixer.Fill(buffer.data(), kBufferFrames);
    for (auto _ : state) {
        const uint64_t at = mixer.RenderedFrames();
        const auto voice = mixer.StartVoice(tone, 0.5f, 1.0f, false, at + 64);
        (void)mixer.StopVoice(voice, at + 192);
        mixer.Fill(buffer.data(), kBufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_RenderBufferWithCommands)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
