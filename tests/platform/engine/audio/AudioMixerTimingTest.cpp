// Timing and rate: resampling, Advance's frame accounting and where onsets land.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MixerRig.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecorderOutput.h"

namespace {

using audio_test::Constant;
using audio_test::MakeClip;
using audio_test::Ramp;
using engine::AudioMixer;
using engine::RecorderOutput;
using Rig = audio_test::MixerRig;

constexpr int kRate = audio_test::kMixerRate;

TEST(AudioMixerTest, PitchAndClipRateSetPlaybackRate) {
    struct Case {
        int clipRate, mixerRate;
        float pitch;
    } cases[] = {{48000, 48000, 1.0f}, {44100, 48000, 1.0f}, {22050, 48000, 1.5f},
                 {96000, 48000, 1.0f}, {48000, 48000, 2.0f}, {48000, 44100, 0.5f},
                 {48000, 48000, 0.75f}};
    const double tone = 500.0, seconds = 0.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz clip, " << c.mixerRate
                                        << " Hz mixer, pitch " << c.pitch);
        AudioMixer mixer(c.mixerRate);
        RecorderOutput recorder;
        ASSERT_TRUE(mixer.AddOutput(&recorder));
        const auto voice = mixer.CreateVoice();
        mixer.SetClip(voice, audio_test::Sine(tone, seconds, c.clipRate));
        mixer.SetPitch(voice, c.pitch);
        mixer.Play(voice);
        mixer.Render(static_cast<size_t>(c.mixerRate * 2 * seconds / c.pitch));

        const double expectedFrames = seconds / c.pitch * c.mixerRate;
        const size_t audible = static_cast<size_t>(expectedFrames) - 10;
        const double measured =
            audio_test::ZeroCrossingFrequency(recorder.Samples(), 2, 0, 0, audible, c.mixerRate);
        EXPECT_NEAR(measured, tone * c.pitch, tone * c.pitch * 1e-3);
        // The clip lasts its length divided by the pitch, give or take one output frame.
        EXPECT_GT(recorder.Peak(audible, audible + 5), 0.0f);
        EXPECT_EQ(recorder.FirstFrameAbove(0.0f, static_cast<size_t>(expectedFrames) + 2),
                  RecorderOutput::npos);
        EXPECT_FALSE(mixer.IsPlaying(voice));
    }
}

TEST(AudioMixerTest, ResamplingInterpolatesLinearly) {
    Rig rig(MakeClip(kRate, 1, 8, [](size_t i, int) { return float(i * i) / 64.0f; }));
    rig.mixer.SetPitch(rig.voice, 0.5f);
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(16);
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(rig.recorder.Sample(2 * k, 0), float(k * k) / 64.0f);
        EXPECT_FLOAT_EQ(rig.recorder.Sample(2 * k + 1, 0),
                        (float(k * k) + float((k + 1) * (k + 1))) / 128.0f);
    }
    // The last frame fades towards silence rather than reading past the clip.
    EXPECT_FLOAT_EQ(rig.recorder.Sample(15, 0), 49.0f / 128.0f);
}

TEST(AudioMixerTest, AdvanceKeepsTheFractionalRemainder) {
    struct Case {
        int rate;
        double step;
        int steps;
    } cases[] = {{48000, 1.0 / 60, 600}, {48000, 1.0 / 144, 1000}, {44100, 0.001, 3000},
                 {48000, 1e-5, 5000},    {44100, 1.0 / 7, 50},     {48000, 0.0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, steps of " << c.step << " s");
        AudioMixer mixer(c.rate);
        // Equal to round(elapsed * rate); at an exact tie either neighbour is right.
        for (int i = 1; i <= c.steps; ++i) {
            mixer.Advance(c.step);
            ASSERT_LE(std::fabs(double(mixer.RenderedFrames()) - i * c.step * c.rate), 0.5 + 1e-6)
                << i;
        }
        EXPECT_EQ(mixer.RenderedFrames(),
                  static_cast<uint64_t>(std::llround(c.steps * c.step * c.rate)));
    }
    // Irregular frame times, as a real frame loop produces them.
    AudioMixer mixer(kRate);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> dt(0.001, 0.05);
    long double total = 0;
    for (int i = 0; i < 2000; ++i) {
        const double step = dt(random);
        total += step;
        mixer.Advance(step);
        ASSERT_LE(std::fabs(static_cast<long double>(mixer.RenderedFrames()) - total * kRate),
                  0.5L + 1e-6L);
    }
    // Time that does not move forward renders nothing.
    const uint64_t before = mixer.RenderedFrames();
    mixer.Advance(-1.0);
    mixer.Advance(std::nan(""));
    EXPECT_EQ(mixer.RenderedFrames(), before);
}

TEST(AudioMixerTest, OnsetLandsOnTheFrameTheSimulatedTimeReached) {
    for (double at : {0.0, 0.01, 0.1234, 1.0 / 3, 2.5}) {
        SCOPED_TRACE(at);
        Rig rig(Constant(0.5f, 1000));
        // Reach `at` through uneven steps, then start the sound.
        double reached = 0.0;
        for (double step : {0.7 * at, 0.2 * at, 0.1 * at}) {
            rig.mixer.Advance(step);
            reached += step;
        }
        rig.mixer.Play(rig.voice);
        rig.mixer.Advance(0.05);
        EXPECT_EQ(rig.recorder.FirstFrameAbove(0.1f),
                  static_cast<size_t>(std::llround(reached * kRate)));
    }
}

}  // namespace

namespace {

// The start observer hears each tagged start at the frame its first sample is rendered, once;
// a start taken back before it is rendered is never heard, and one asked for again moves.
TEST(AudioMixerTest, StartObserverReportsTheFrameOfEachStartAndNotTheOnesTakenBack) {
    AudioMixer mixer(kRate);
    const auto voice = mixer.CreateVoice();
    mixer.SetClip(voice, Constant(0.5f, 1000, kRate));
    std::vector<std::pair<uint64_t, uint32_t>> heard;
    mixer.SetStartObserver([&](AudioMixer::VoiceId id, uint64_t frame, uint32_t tag) {
        EXPECT_EQ(id, voice);
        heard.emplace_back(frame, tag);
    });
    mixer.Render(100);
    mixer.PlayDelayed(voice, 300.0 / kRate, 7);  // 300 frames on: inside the second block
    EXPECT_TRUE(mixer.IsWaiting(voice));
    EXPECT_EQ(mixer.StartTag(voice), 7u);
    mixer.Render(256);
    EXPECT_TRUE(heard.empty());
    mixer.Stop(voice);  // taken back
    EXPECT_FALSE(mixer.IsWaiting(voice));
    mixer.PlayDelayed(voice, 10.0 / kRate, 8);
    mixer.Render(600);
    EXPECT_FALSE(mixer.IsWaiting(voice));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(uint64_t{100 + 256 + 10}, 8u));
}

}  // namespace

namespace {

// A start scheduled ahead on a sounding voice: the sound plays on, no silence, up to the start's
// frame, where the clip begins again.
TEST(AudioMixerTest, AStartAheadOnASoundingVoicePlaysItOnUpToTheStartFrame) {
    Rig rig(MakeClip(kRate, 1, 5000, [](size_t i, int) { return i == 0 ? 1.0f : 0.25f; }));
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(50);
    rig.mixer.PlayDelayed(rig.voice, 400.0 / kRate);
    rig.mixer.Render(1000);
    EXPECT_GT(rig.recorder.Peak(1, 450), 0.2f);
    float quietest = 1;
    for (size_t f = 1; f < 450; ++f) quietest = std::min(quietest, std::fabs(rig.recorder.Sample(f, 0)));
    EXPECT_GT(quietest, 0.2f) << "no gap before the restart";
    EXPECT_EQ(rig.recorder.FirstFrameAbove(0.5f, 1), 450u);
}

}  // namespace
