// The engine's sounds on the live device: game code plays AudioSources as it does offline, and
// the device (driven here buffer by buffer, as its callback would) hears them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "desktop/audio/LiveAudioBridge.h"
#include "desktop/audio/SdlAudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "platform/desktop/TestClips.h"

namespace {

using desktop_test::Constant;
using desktop_test::Impulse;
constexpr size_t kBuffer = 256;

bool Logged(const engine::LogCapture& log, engine::LogLevel level, std::string_view part) {
    for (const auto& entry : log.Entries())
        if (entry.level == level && entry.text.find(part) != std::string::npos) return true;
    return false;
}

// Plays its source from Update when armed: a sound started by game code inside a frame.
class Trigger : public engine::Component {
  public:
    engine::AudioSource* source = nullptr;
    bool armed = false;
    void Update() override {
        if (armed && source) source->Play();
        armed = false;
    }
};

// An engine with its mixer, the device's real-time mixer, and the bridge between them.
struct Rig {
    engine::AudioMixer engine;
    desktop::RealtimeMixer device;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<desktop::LiveAudioBridge> bridge;
    std::vector<float> heard;  // everything the device rendered, interleaved stereo

    explicit Rig(int engineRate = 48000, int deviceRate = 48000)
        : engine(engineRate), device(deviceRate) {
        engine::AudioSystem::SetMixer(&engine);
        rt = std::make_unique<engine::Runtime>();
        bridge = std::make_unique<desktop::LiveAudioBridge>(engine, device);
        rt->AddSystem(bridge.get());
    }
    ~Rig() {
        rt->RemoveSystem(bridge.get());
        rt.reset();
        bridge.reset();
        engine::AudioSystem::SetMixer(nullptr);
    }

    Trigger& Source(engine::AudioClipPtr clip, bool loop = false) {
        auto& object = rt->CreateObject("sound");
        auto& source = object.AddComponent<engine::AudioSource>();
        source.SetClip(std::move(clip));
        source.SetLoop(loop);
        auto& trigger = object.AddComponent<Trigger>();
        trigger.source = &source;
        return trigger;
    }
    // The device's callback asking for `buffers` buffers.
    void Consume(size_t buffers) {
        for (size_t b = 0; b < buffers; ++b) {
            const size_t at = heard.size();
            heard.resize(at + kBuffer * 2);
            device.Fill(heard.data() + at, kBuffer);
        }
    }
    // One frame of the app, then the device plays until the next frame.
    void Frame(size_t buffers) {
        rt->Frame(static_cast<double>(buffers * kBuffer) / 48000);
        Consume(buffers);
    }
    [[nodiscard]] float Left(size_t frame) const { return heard[frame * 2]; }
    [[nodiscard]] size_t HeardFrames() const { return heard.size() / 2; }
};

TEST(LiveAudioBridgeTest, ASourcePlayedInAFrameSoundsInTheNextBuffer) {
    Rig rig;
    Trigger& note = rig.Source(Constant(0.5f, 4800));
    for (int i = 0; i < 10; ++i) rig.Frame(3);
    EXPECT_EQ(desktop_test::CountAbove(rig.heard, 0.0f), 0u);
    note.armed = true;
    rig.rt->Frame(1.0 / 60);
    std::vector<float> next = desktop_test::Buffer(kBuffer);
    rig.device.Fill(next.data(), kBuffer);
    EXPECT_LT(desktop_test::FirstAbove(next, 0.4f), kBuffer);
    EXPECT_FLOAT_EQ(next[2 * kBuffer - 1], 0.5f);
}

TEST(LiveAudioBridgeTest, OnsetsFollowTheFrameThatPlayedThemByNoMoreThanTheDevicesJitter) {
    struct Case {
        std::vector<size_t> buffersPerFrame;  // what the device consumes between frames
        size_t maxLatency;                    // frames after the device clock at the frame's end
    } cases[] = {
        {{3}, 0},                 // a steady device
        {{3, 3, 3, 4}, kBuffer},  // 60 frames a second at 48 kHz: 800 frames a frame on average
        {{2, 4}, 2 * kBuffer},    // a jittery one: latency grows by the jitter, nothing is lost
    };
    for (const Case& c : cases) {
        Rig rig;
        Trigger& note = rig.Source(Impulse());
        const size_t n = c.buffersPerFrame.size();
        for (size_t i = 0; i < 40; ++i) rig.Frame(c.buffersPerFrame[i % n]);
        const uint64_t underrunsBefore = rig.bridge->Underruns();
        std::vector<uint64_t> pressed;
        for (size_t i = 40; i < 80; ++i) {
            note.armed = i % 3 == 0;
            rig.rt->Frame(1.0 / 60);
            if (i % 3 == 0) pressed.push_back(rig.device.RenderedFrames());
            rig.Consume(c.buffersPerFrame[i % n]);
        }
        rig.Consume(8);
        std::vector<uint64_t> onsets;
        for (size_t f = 0; f < rig.HeardFrames(); ++f)
            if (rig.Left(f) > 0.5f) onsets.push_back(f);
        ASSERT_EQ(onsets.size(), pressed.size()) << "pattern of " << n;
        for (size_t i = 0; i < onsets.size(); ++i) {
            EXPECT_GE(onsets[i], pressed[i]);
            EXPECT_LE(onsets[i] - pressed[i], c.maxLatency)
                << "pattern of " << n << ", press " << i;
        }
        EXPECT_EQ(rig.bridge->Underruns(), underrunsBefore);
    }
}

TEST(LiveAudioBridgeTest, ALoopingToneStaysContinuousThroughIrregularFrames) {
    Rig rig;
    Trigger& tone = rig.Source(Constant(0.5f, 480), true);
    for (int i = 0; i < 20; ++i) rig.Frame(4);  // the device shows its longest pace first
    const uint64_t underrunsBefore = rig.bridge->Underruns();
    tone.armed = true;
    const size_t pattern[] = {2, 4, 3, 3, 1, 4, 2, 3, 4, 3};
    const size_t start = rig.HeardFrames();
    for (int i = 0; i < 200; ++i) rig.Frame(pattern[i % 10]);
    size_t onset = start;
    while (onset < rig.HeardFrames() && rig.Left(onset) == 0.0f) ++onset;
    ASSERT_LT(onset - start, kBuffer);
    size_t wrong = 0;
    for (size_t f = onset; f < rig.HeardFrames(); ++f)
        wrong += rig.heard[2 * f] != 0.5f || rig.heard[2 * f + 1] != 0.5f;
    EXPECT_EQ(wrong, 0u);  // no gap, no doubled block
    EXPECT_EQ(rig.bridge->Underruns(), underrunsBefore);
    EXPECT_EQ(rig.bridge->DroppedBlocks(), 0u);
    EXPECT_LE(rig.device.ActiveVoices(), 3u);  // blocks end as the next ones start
}

TEST(LiveAudioBridgeTest, AStalledFrameLeavesOneGapAndTheStreamResumesWithoutOverlap) {
    Rig rig;
    Trigger& tone = rig.Source(Constant(0.5f, 480), true);
    tone.armed = true;
    for (int i = 0; i < 20; ++i) rig.Frame(3);
    const uint64_t underrunsBefore = rig.bridge->Underruns();
    const size_t stallStart = rig.HeardFrames();
    rig.Consume(20);  // a frame far longer than any before it
    for (int i = 0; i < 20; ++i) rig.Frame(3);
    EXPECT_EQ(rig.bridge->Underruns(), underrunsBefore + 1);
    size_t silent = 0, doubled = 0;
    for (size_t f = stallStart; f < rig.HeardFrames(); ++f) {
        silent += rig.Left(f) == 0.0f;
        doubled += rig.Left(f) > 0.5f;
    }
    // Silence lasts no longer than the stall, and the device never plays two blocks at once.
    EXPECT_GT(silent, 0u);
    EXPECT_LE(silent, 20 * kBuffer);
    EXPECT_EQ(doubled, 0u);
    EXPECT_EQ(rig.Left(rig.HeardFrames() - 1), 0.5f);
}

TEST(LiveAudioBridgeTest, AFrameLaterThanTheLeadCostsOneUnderrunAndTheMarginCoversItsRepeats) {
    Rig rig;
    Trigger& tone = rig.Source(Constant(0.5f, 480), true);
    tone.armed = true;
    // A steady pace with a late frame now and then, each after the pace history has forgotten
    // the previous one: without a margin every late frame would leave a gap.
    for (int i = 0; i < 20; ++i) rig.Frame(3);
    const uint64_t underrunsBefore = rig.bridge->Underruns();
    EXPECT_EQ(rig.bridge->MarginFrames(), 0u);
    const size_t start = rig.HeardFrames();
    for (int cycle = 0; cycle < 6; ++cycle) {
        for (int i = 0; i < 20; ++i) rig.Frame(3);
        rig.Frame(4);
    }
    EXPECT_EQ(rig.bridge->Underruns(), underrunsBefore + 1);
    EXPECT_EQ(rig.bridge->MarginFrames(), kBuffer);  // exactly what the stream fell short
    // After the one gap the tone is continuous.
    size_t lastGap = start;
    for (size_t f = start; f < rig.HeardFrames(); ++f)
        if (rig.Left(f) == 0.0f) lastGap = f;
    EXPECT_LT(lastGap, start + 30 * 3 * kBuffer);
    EXPECT_EQ(rig.Left(rig.HeardFrames() - 1), 0.5f);
}

TEST(LiveAudioBridgeTest, VolumeChangesAndStopsMadeByGameCodeAreHeard) {
    Rig rig;
    Trigger& tone = rig.Source(Constant(0.8f, 480), true);
    tone.armed = true;
    for (int i = 0; i < 5; ++i) rig.Frame(3);
    EXPECT_FLOAT_EQ(rig.Left(rig.HeardFrames() - 1), 0.8f);
    tone.source->SetVolume(0.5f);
    for (int i = 0; i < 3; ++i) rig.Frame(3);
    EXPECT_FLOAT_EQ(rig.Left(rig.HeardFrames() - 1), 0.4f);
    tone.source->Stop();
    for (int i = 0; i < 3; ++i) rig.Frame(3);
    EXPECT_EQ(rig.Left(rig.HeardFrames() - 1), 0.0f);
}

TEST(LiveAudioBridgeTest, MismatchedRatesAreReportedAndTheEnginesVoicesStillRunOut) {
    engine::LogCapture log;
    Rig rig(44100, 48000);
    EXPECT_FALSE(rig.bridge->RatesMatch());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(Logged(log, engine::LogLevel::Error, "44100 Hz"));
    Trigger& note = rig.Source(Constant(0.5f, 4410));
    note.armed = true;
    for (int i = 0; i < 30; ++i) rig.Frame(3);
    EXPECT_FALSE(note.source->isPlaying());
    EXPECT_EQ(desktop_test::CountAbove(rig.heard, 0.0f), 0u);
}

TEST(LiveAudioBridgeTest, WithoutAnAudioDeviceTheAppSaysSoOnceAndPlaysOnSilently) {
    engine::LogCapture log;
    desktop::AudioDeviceSettings settings;
    settings.driver = "no-such-driver";
    desktop::SdlAudioDevice device(settings);
    ASSERT_FALSE(device.IsRunning());
    engine::AudioMixer engineMixer(device.Mixer().SampleRate());
    engine::AudioSystem::SetMixer(&engineMixer);
    {
        engine::Runtime rt;
        desktop::LiveAudioBridge bridge(engineMixer, device.Mixer());
        rt.AddSystem(&bridge);
        auto& source = rt.CreateObject("note").AddComponent<engine::AudioSource>();
        source.SetClip(Constant(0.5f, 2400));
        source.Play();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (source.isPlaying() && std::chrono::steady_clock::now() < deadline) {
            device.Update();
            rt.Frame(1.0 / 200);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(source.isPlaying());
        // The device clock ran on the main thread, and the engine kept up with it.
        EXPECT_GT(device.Mixer().RenderedFrames(), 1200u);
        rt.RemoveSystem(&bridge);
    }
    engine::AudioSystem::SetMixer(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(Logged(log, engine::LogLevel::Warning, "no audio device"));
}

}  // namespace
