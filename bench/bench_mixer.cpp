// Mixer throughput (voices mixed per second of wall time) and the time to load the 88 piano
// samples from a warm cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/log/Log.h"

namespace {

constexpr int kRate = 48000;

// Takes the mix and drops it, so only mixing is measured.
class NullOutput : public engine::AudioOutput {
  public:
    void Write(const float* interleavedStereo, size_t frames) override {
        benchmark::DoNotOptimize(interleavedStereo);
        benchmark::DoNotOptimize(frames);
    }
};

// A two-second tone at 44.1 kHz, so every voice is resampled to the mixer's rate.
engine::AudioClipPtr Tone(int channels) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "tone";
    clip->sampleRate = 44100;
    clip->channels = channels;
    clip->samples.resize(2 * 44100 * channels);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] =
            0.5f * static_cast<float>(std::sin(0.031 * static_cast<double>(i / channels)));
    return clip;
}

// Arguments: number of voices, clip channels. Voices loop at assorted pitches and never stop.
void BM_MixVoices(benchmark::State& state) {
    const auto voices = static_cast<int>(state.range(0));
    const auto clip = Tone(static_cast<int>(state.range(1)));
    engine::AudioMixer mixer(kRate);
    NullOutput output;
    mixer.AddOutput(&output);
    for (int i = 0; i < voices; ++i) {
        const auto voice = mixer.CreateVoice();
        mixer.SetClip(voice, clip);
        mixer.SetLoop(voice, true);
        mixer.SetPitch(voice, 0.5f + static_cast<float>(i % 24) / 16.0f);
        mixer.SetVolume(voice, 1.0f / static_cast<float>(voices));
        mixer.Play(voice);
    }
    const size_t frames = kRate / 10;  // 100 ms of audio per iteration
    for (auto _ : state) mixer.Render(frames);

    const double audioSeconds =
        static_cast<double>(frames) / kRate * static_cast<double>(state.iterations());
    state.counters["voice_seconds_per_second"] =
        benchmark::Counter(voices * audioSeconds, benchmark::Counter::kIsRate);
    state.counters["realtime_factor"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixVoices)
    ->ArgNames({"voices", "channels"})
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

std::filesystem::path& CacheDir() {
    static std::filesystem::path dir;
    return dir;
}

// Loading all 88 keys (3 s each, 48 kHz) once they are cached; the first, rendering load happens
// before timing starts.
void BM_PianoBankWarmCache(benchmark::State& state) {
    engine::PianoSampleBank::Options options;
    options.cacheDir = CacheDir();
    const auto warm = engine::PianoSampleBank::Load(options);
    if (!warm.Ok()) {
        state.SkipWithError(warm.error.c_str());
        return;
    }
    int cached = 0;
    for (auto _ : state) {
        const auto result = engine::PianoSampleBank::Load(options);
        cached = result.cachedCount;
        benchmark::DoNotOptimize(result.clips.data());
    }
    if (cached != engine::PianoSampleBank::kKeyCount) state.SkipWithError("cache was not used");
    state.SetLabel(warm.source);
    state.counters["keys"] = cached;
}
BENCHMARK(BM_PianoBankWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string dir = (std::filesystem::temp_directory_path() / "clavora-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return 1;
    CacheDir() = dir;
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);  // the no-SoundFont warning would repeat
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
