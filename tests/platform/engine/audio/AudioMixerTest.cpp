#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "AudioTestSignals.h"
#include "engine/audio/RecorderOutput.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/log/Log.h"
#include "support/TempDir.h"

namespace {

using audio_test::Constant;
using audio_test::MakeClip;
using engine::AudioMixer;
using engine::RecorderOutput;

constexpr int kRate = 48000;

// A mixer with one recorder attached and one voice holding `clip`.
struct Rig {
    AudioMixer mixer{kRate};
    RecorderOutput recorder;
    AudioMixer::VoiceId voice;

    explicit Rig(engine::AudioClipPtr clip) {
        EXPECT_TRUE(mixer.AddOutput(&recorder));
        voice = mixer.CreateVoice();
        mixer.SetClip(voice, std::move(clip));
    }
};

engine::AudioClipPtr Ramp(size_t frames, int sampleRate = kRate) {
    return MakeClip(sampleRate, 1, frames, [frames](size_t i, int) { return float(i) / float(frames); });
}

TEST(AudioMixerTest, VolumeAndMasterVolumeScaleLinearlyAndClamp) {
    struct Case {
        float volume, master, expectedGain;
    } cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.25f}, {1.5f, 1.0f, 1.0f},
                 {-0.3f, 1.0f, 0.0f}, {0.8f, 2.0f, 0.8f}, {0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " master " << c.master);
        Rig rig(Constant(0.5f, 1000));
        rig.mixer.SetVolume(rig.voice, c.volume);
        rig.mixer.SetMasterVolume(c.master);
        rig.mixer.Play(rig.voice);
        rig.mixer.Render(500);
        EXPECT_FLOAT_EQ(rig.recorder.Sample(100, 0), 0.5f * c.expectedGain);
        EXPECT_FLOAT_EQ(rig.recorder.Sample(100, 1), 0.5f * c.expectedGain);
        EXPECT_FLOAT_EQ(rig.mixer.Volume(rig.voice), std::clamp(c.volume, 0.0f, 1.0f));
        // A silent voice still runs its course.
        EXPECT_TRUE(rig.mixer.IsPlaying(rig.voice));
    }
}

TEST(AudioMixerTest, VoicesAddUp) {
    AudioMixer mixer(kRate);
    RecorderOutput recorder;
    ASSERT_TRUE(mixer.AddOutput(&recorder));
    for (float level : {0.1f, 0.2f, 0.3f}) {
        const auto voice = mixer.CreateVoice();
        mixer.SetClip(voice, Constant(level, 1000));
        mixer.Play(voice);
    }
    mixer.Render(10);
    EXPECT_NEAR(recorder.Sample(5, 0), 0.6f, 1e-6);
    EXPECT_EQ(mixer.PlayingCount(), 3u);
}

TEST(AudioMixerTest, PlayOnAPlayingVoiceRestartsInsteadOfLayering) {
    Rig rig(Constant(0.25f, 10000));
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(300);
    rig.mixer.Play(rig.voice);
    EXPECT_DOUBLE_EQ(rig.mixer.Time(rig.voice), 0.0);
    rig.mixer.Render(300);
    EXPECT_FLOAT_EQ(rig.recorder.Peak(0, 600), 0.25f);
    EXPECT_NEAR(rig.mixer.Time(rig.voice), 300.0 / kRate, 1e-9);

    // With an impulse clip the restart shows as a second onset exactly where Play was called.
    Rig impulse(MakeClip(kRate, 1, 1000, [](size_t i, int) { return i == 0 ? 1.0f : 0.0f; }));
    impulse.mixer.Play(impulse.voice);
    impulse.mixer.Render(123);
    impulse.mixer.Play(impulse.voice);
    impulse.mixer.Render(500);
    EXPECT_EQ(impulse.recorder.FirstFrameAbove(0.5f), 0u);
    EXPECT_EQ(impulse.recorder.FirstFrameAbove(0.5f, 1), 123u);
    EXPECT_EQ(impulse.recorder.FirstFrameAbove(0.5f, 124), RecorderOutput::npos);
}

TEST(AudioMixerTest, MutedVoiceIsSilentButKeepsAdvancing) {
    const size_t frames = 4000;
    Rig rig(Ramp(frames));
    rig.mixer.SetMute(rig.voice, true);
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(1000);
    EXPECT_EQ(rig.recorder.Peak(0, 1000), 0.0f);
    EXPECT_TRUE(rig.mixer.IsPlaying(rig.voice));
    EXPECT_NEAR(rig.mixer.Time(rig.voice), 1000.0 / kRate, 1e-9);

    // Unmuting resumes where the clip would have been, not where it was muted.
    rig.mixer.SetMute(rig.voice, false);
    rig.mixer.Render(10);
    EXPECT_FLOAT_EQ(rig.recorder.Sample(1005, 0), 1005.0f / frames);

    // Muted to the end, the voice stops like an audible one.
    rig.mixer.SetMute(rig.voice, true);
    rig.mixer.Render(frames);
    EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
    EXPECT_EQ(rig.recorder.Peak(1010, rig.recorder.Frames()), 0.0f);
}

TEST(AudioMixerTest, NonLoopingVoiceStopsAtClipEnd) {
    // Lengths around the block size catch off-by-one errors at block and clip boundaries.
    for (size_t frames : {1ul, 255ul, 256ul, 257ul, 1000ul}) {
        SCOPED_TRACE(frames);
        Rig rig(Constant(0.5f, frames));
        rig.mixer.Play(rig.voice);
        rig.mixer.Render(frames);
        EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
        EXPECT_DOUBLE_EQ(rig.mixer.Time(rig.voice), 0.0);
        rig.mixer.Render(300);
        EXPECT_EQ(rig.recorder.FirstFrameAbove(0.0f, frames), RecorderOutput::npos);
        EXPECT_FLOAT_EQ(rig.recorder.Sample(frames - 1, 1), 0.5f);
    }
}

TEST(AudioMixerTest, StopSilencesAtOnce) {
    Rig rig(Constant(0.5f, 10000));
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(100);
    rig.mixer.Stop(rig.voice);
    rig.mixer.Render(100);
    EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
    EXPECT_EQ(rig.recorder.FirstFrameAbove(0.0f, 100), RecorderOutput::npos);
}

TEST(AudioMixerTest, LoopingVoiceWrapsSeamlessly) {
    const size_t frames = 100;
    Rig rig(Ramp(frames));
    rig.mixer.SetLoop(rig.voice, true);
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(1050);
    ASSERT_TRUE(rig.mixer.IsPlaying(rig.voice));
    for (size_t i = 0; i < 1050; ++i) ASSERT_FLOAT_EQ(rig.recorder.Sample(i, 0), float(i % frames) / frames) << i;
    EXPECT_NEAR(rig.mixer.Time(rig.voice), 50.0 / kRate, 1e-9);

    // Turning the loop off lets the current pass finish and stop.
    rig.mixer.SetLoop(rig.voice, false);
    rig.mixer.Render(60);
    EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
}

TEST(AudioMixerTest, PitchAndClipRateSetPlaybackRate) {
    struct Case {
        int clipRate, mixerRate;
        float pitch;
    } cases[] = {{48000, 48000, 1.0f}, {44100, 48000, 1.0f}, {22050, 48000, 1.5f}, {96000, 48000, 1.0f},
                 {48000, 48000, 2.0f},  {48000, 44100, 0.5f}, {48000, 48000, 0.75f}};
    const double tone = 500.0, seconds = 0.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz clip, " << c.mixerRate << " Hz mixer, pitch " << c.pitch);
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
        EXPECT_EQ(recorder.FirstFrameAbove(0.0f, static_cast<size_t>(expectedFrames) + 2), RecorderOutput::npos);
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
        EXPECT_FLOAT_EQ(rig.recorder.Sample(2 * k + 1, 0), (float(k * k) + float((k + 1) * (k + 1))) / 128.0f);
    }
    // The last frame fades towards silence rather than reading past the clip.
    EXPECT_FLOAT_EQ(rig.recorder.Sample(15, 0), 49.0f / 128.0f);
}

TEST(AudioMixerTest, MonoGoesToBothChannelsAndStereoKeepsItsSides) {
    Rig mono(Constant(0.3f, 100));
    mono.mixer.Play(mono.voice);
    mono.mixer.Render(50);
    EXPECT_FLOAT_EQ(mono.recorder.Sample(10, 0), 0.3f);
    EXPECT_FLOAT_EQ(mono.recorder.Sample(10, 1), 0.3f);

    Rig stereo(MakeClip(kRate, 2, 100, [](size_t, int c) { return c == 0 ? 0.2f : -0.4f; }));
    stereo.mixer.Play(stereo.voice);
    stereo.mixer.Render(50);
    EXPECT_FLOAT_EQ(stereo.recorder.Sample(10, 0), 0.2f);
    EXPECT_FLOAT_EQ(stereo.recorder.Sample(10, 1), -0.4f);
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
            ASSERT_LE(std::fabs(double(mixer.RenderedFrames()) - i * c.step * c.rate), 0.5 + 1e-6) << i;
        }
        EXPECT_EQ(mixer.RenderedFrames(), static_cast<uint64_t>(std::llround(c.steps * c.step * c.rate)));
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
        ASSERT_LE(std::fabs(static_cast<long double>(mixer.RenderedFrames()) - total * kRate), 0.5L + 1e-6L);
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
        EXPECT_EQ(rig.recorder.FirstFrameAbove(0.1f), static_cast<size_t>(std::llround(reached * kRate)));
    }
}

TEST(AudioMixerTest, DestroyedVoiceIdsStayInvalid) {
    AudioMixer mixer(kRate);
    const auto first = mixer.CreateVoice();
    mixer.SetClip(first, Constant(0.5f, 100));
    mixer.SetVolume(first, 0.3f);
    mixer.DestroyVoice(first);
    const auto second = mixer.CreateVoice();  // reuses the slot
    EXPECT_NE(first, second);
    EXPECT_FALSE(mixer.IsValid(first));
    EXPECT_TRUE(mixer.IsValid(second));
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    // The new voice starts fresh, and calls through the stale id do not reach it.
    EXPECT_EQ(mixer.Clip(second), nullptr);
    EXPECT_FLOAT_EQ(mixer.Volume(second), 1.0f);
    mixer.SetClip(second, Constant(0.5f, 100));
    mixer.Play(first);
    mixer.SetVolume(first, 0.1f);
    EXPECT_FALSE(mixer.IsPlaying(second));
    EXPECT_FLOAT_EQ(mixer.Volume(second), 1.0f);
    EXPECT_FALSE(mixer.IsPlaying(AudioMixer::kNoVoice));
}

TEST(AudioMixerTest, UnplayableClipsAreRefused) {
    engine::LogCapture log;
    Rig rig(MakeClip(kRate, 3, 10, [](size_t, int) { return 0.5f; }));
    EXPECT_EQ(rig.mixer.Clip(rig.voice), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    rig.mixer.Play(rig.voice);
    EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));

    rig.mixer.SetClip(rig.voice, Constant(0.5f, 0));  // empty: accepted, but nothing to play
    rig.mixer.Play(rig.voice);
    EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
}

TEST(AudioMixerTest, EveryOutputGetsTheSameAudioUntilRemoved) {
    Rig rig(Constant(0.5f, 10000));
    RecorderOutput second;
    ASSERT_TRUE(rig.mixer.AddOutput(&second));
    EXPECT_FALSE(rig.mixer.AddOutput(&second));  // already attached
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(700);
    EXPECT_EQ(second.Samples(), rig.recorder.Samples());
    rig.mixer.RemoveOutput(&second);
    rig.mixer.Render(100);
    EXPECT_EQ(second.Frames(), 700u);
    EXPECT_EQ(rig.recorder.Frames(), 800u);
    EXPECT_EQ(rig.mixer.RenderedFrames(), 800u);
}

TEST(AudioMixerTest, OutputAtAnotherRateIsRefused) {
    testing_support::TempDir dir;
    engine::WavFileOutput wav;
    ASSERT_TRUE(wav.Open(dir / "out.wav", 44100));
    engine::LogCapture log;
    AudioMixer mixer(kRate);
    EXPECT_FALSE(mixer.AddOutput(&wav));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST(RecorderOutputTest, PeakAndThresholdSearchStayInsideTheRecording) {
    RecorderOutput recorder;
    const float block[] = {0.0f, 0.0f, 0.1f, -0.6f, 0.3f, 0.2f, 0.0f, 0.0f};
    recorder.Write(block, 4);
    EXPECT_EQ(recorder.Frames(), 4u);
    EXPECT_FLOAT_EQ(recorder.Peak(0, 100), 0.6f);
    EXPECT_FLOAT_EQ(recorder.Peak(2, 4), 0.3f);
    EXPECT_FLOAT_EQ(recorder.Peak(3, 1), 0.0f);
    EXPECT_EQ(recorder.FirstFrameAbove(0.5f), 1u);  // the right channel counts too
    EXPECT_EQ(recorder.FirstFrameAbove(0.25f, 2), 2u);
    EXPECT_EQ(recorder.FirstFrameAbove(0.0f, 3), RecorderOutput::npos);
    EXPECT_EQ(recorder.FirstFrameAbove(0.0f, 99), RecorderOutput::npos);
    EXPECT_EQ(recorder.Sample(99, 0), 0.0f);
    EXPECT_EQ(recorder.Sample(1, 2), 0.0f);
    recorder.Clear();
    EXPECT_EQ(recorder.Frames(), 0u);
}

}  // namespace
