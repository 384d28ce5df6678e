// A long play through the live audio path, in real time: does the stream ever run dry?
//
// A thread stands in for the SDL callback: on a steady clock of one device buffer it calls
// RealtimeMixer::Fill. The main thread plays the app's frame loop at 60 frames a second: it keeps
// `voices` piano-like notes sounding in the engine mixer (a new note every frame, each lasting
// long enough that `voices` overlap) and ends each frame with the LiveAudioBridge, which renders
// the engine mixer ahead and hands the block to the device. At the end it prints the underruns
// (the device played silence because a block came late), the blocks the device had no room for,
// the callbacks that took longer than their period, and the slowest callback and frame.
//
//   bench_live_audio [--seconds 600] [--voices 64] [--buffer 128] [--rate 48000]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <vector>

#include "AudioThreadPriority.h"
#include "desktop/audio/LiveAudioBridge.h"
#include "desktop/audio/RealtimeMixer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

using Clock = std::chrono::steady_clock;


struct Options {
    double seconds = 600;
    int voices = 64;
    int buffer = 128;
    int rate = 48000;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const double v = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) o.seconds = std::clamp(v, 1.0, 7200.0);
        else if (std::strcmp(argv[i], "--voices") == 0) o.voices = std::clamp(static_cast<int>(v), 1, 256);
        else if (std::strcmp(argv[i], "--buffer") == 0) o.buffer = std::clamp(static_cast<int>(v), 16, 4096);
        else if (std::strcmp(argv[i], "--rate") == 0) o.rate = std::clamp(static_cast<int>(v), 8000, 192000);
    }
    return o;
}

// A decaying tone at 44.1 kHz, resampled by the mixer as the piano samples are.
engine::AudioClipPtr Note(double seconds, double hz) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "note";
    clip->sampleRate = 44100;
    clip->channels = 1;
    clip->samples.resize(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        const double t = static_cast<double>(i) / 44100;
        clip->samples[i] = static_cast<float>(0.2 * std::exp(-t) * std::sin(2 * M_PI * hz * t));
    }
    return clip;
}

class Device {
  public:
    Device(desktop::RealtimeMixer& mixer, int buffer, int rate)
        : mixer_(mixer),
          frames_(static_cast<size_t>(buffer)),
          period_(std::chrono::nanoseconds(1'000'000'000LL * buffer / rate)),
          thread_([this] { Run(); }) {}
    ~Device() { Stop(); }
    // Joins the device thread; its figures may be read afterwards.
    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    uint64_t callbacks = 0, late = 0;
    double slowestUs = 0;
    [[nodiscard]] std::chrono::nanoseconds Period() const { return period_; }

  private:
    void Run() {
        bench::RaiseToRealtimePriority();
        std::vector<float> out(frames_ * 2);
        auto next = Clock::now();
        while (!stop_.load(std::memory_order_relaxed)) {
            next += period_;
            std::this_thread::sleep_until(next);
            const auto start = Clock::now();
            mixer_.Fill(out.data(), frames_);
            const auto took = Clock::now() - start;
            ++callbacks;
            if (took > period_) ++late;
            slowestUs = std::max(slowestUs, std::chrono::duration<double, std::micro>(took).count());
        }
    }

    desktop::RealtimeMixer& mixer_;
    size_t frames_;
    std::chrono::nanoseconds period_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    engine::AudioMixer engineMixer(o.rate);
    desktop::RealtimeMixer realtime(o.rate, 128);
    desktop::LiveAudioBridge bridge(engineMixer, realtime);

    // Notes last long enough for `voices` of them to overlap at one new note a frame.
    const double noteSeconds = o.voices / 60.0 + 0.1;
    std::vector<engine::AudioClipPtr> notes;
    for (int k = 0; k < 24; ++k) notes.push_back(Note(noteSeconds, 220.0 * std::pow(2.0, k / 12.0)));
    std::vector<engine::AudioMixer::VoiceId> voices(static_cast<size_t>(o.voices));
    for (auto& v : voices) {
        v = engineMixer.CreateVoice();
        engineMixer.SetVolume(v, 1.0f / static_cast<float>(o.voices));
    }

    size_t peakPlaying = 0;
    double slowestFrameUs = 0;
    uint64_t frames = 0;
    {
        Device device(realtime, o.buffer, o.rate);
        const auto frame = std::chrono::nanoseconds(1'000'000'000LL / 60);
        const auto start = Clock::now();
        auto next = start;
        auto last = start;
        while (Clock::now() - start < std::chrono::duration<double>(o.seconds)) {
            next += frame;
            std::this_thread::sleep_until(next);
            const auto begin = Clock::now();
            const auto v = voices[frames % voices.size()];
            engineMixer.SetClip(v, notes[frames % notes.size()]);
            engineMixer.Play(v);
            bridge.EndOfFrame(std::chrono::duration<double>(begin - last).count());
            last = begin;
            peakPlaying = std::max(peakPlaying, engineMixer.PlayingCount());
            slowestFrameUs = std::max(
                slowestFrameUs, std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
            ++frames;
        }
        device.Stop();
        std::printf("buffer %d frames at %d Hz (%.2f ms), %.0f s, %llu frames of the app\n", o.buffer,
                    o.rate, std::chrono::duration<double, std::milli>(device.Period()).count(),
                    o.seconds, static_cast<unsigned long long>(frames));
        std::printf("voices sounding at most: %zu\n", peakPlaying);
        std::printf("device callbacks: %llu, over their period: %llu, slowest %.1f us\n",
                    static_cast<unsigned long long>(device.callbacks),
                    static_cast<unsigned long long>(device.late), device.slowestUs);
    }
    std::printf("underruns: %llu, dropped blocks: %llu, slowest app frame's audio work %.1f us\n",
                static_cast<unsigned long long>(bridge.Underruns()),
                static_cast<unsigned long long>(bridge.DroppedBlocks()), slowestFrameUs);
    std::printf("margin grown to %.2f ms\n",
                static_cast<double>(bridge.MarginFrames()) * 1000.0 / o.rate);
    return 0;
}
