/*
 * Checks the mixer's per-voice behaviour sample by sample: gain, mixing, restart, mute, looping,
 * channels, voice ids, and which clips and outputs it accepts. Most tests build a Rig, which joins
 * a mixer, one voice with a clip and a recorder, then call Play, Render an exact number of frames
 * and read the recorded frames back. Sound is produced only when a test calls Render, so positions
 * and onsets can be compared to the frame without waiting for real time.
 */
#include <gtest/gtest.h>

#include "MixerRig.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecorderOutput.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/log/Log.h"
#include "support/TempDir.h"

namespace {

using audio_test::Constant;
using audio_test::MakeClip;
using audio_test::Ramp;
using engine::AudioMixer;
using engine::RecorderOutput;
using Rig = audio_test::MixerRig;

constexpr int kRate = audio_test::kMixerRate;

// Volume and master are each limited to 0..1 before they are multiplied. The 0.8 and 2.0 case
// shows it: the gain stays 0.8, whereas limiting only the product 1.6 would give 1.0. With both at
// 0.5, the 0.5 clip comes out at 0.125.
TEST(AudioMixerTest, VolumeAndMasterVolumeScaleLinearlyAndClamp) {
    struct Case {
        float volume, master, expectedGain;
    } cases[] = {{1.0f, 1.0f, 1.0f},  {0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.25f}, {1.5f, 1.0f, 1.0f},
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
        // Volume reads back the voice's own limited value; the master does not show in it.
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
    // Voices are summed, not averaged: 0.1 + 0.2 + 0.3. The tolerance allows for float rounding in
    // the sum.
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
    // Two layered copies would peak at 0.5, so a peak of 0.25 shows that one pass replaced the
    // other.
    EXPECT_FLOAT_EQ(rig.recorder.Peak(0, 600), 0.25f);
    EXPECT_NEAR(rig.mixer.Time(rig.voice), 300.0 / kRate, 1e-9);

    // With an impulse clip the restart shows as a second onset exactly where Play was called.
    Rig impulse(MakeClip(kRate, 1, 1000, [](size_t i, int) { return i == 0 ? 1.0f : 0.0f; }));
    impulse.mixer.Play(impulse.voice);
    impulse.mixer.Render(123);
    impulse.mixer.Play(impulse.voice);
    impulse.mixer.Render(500);
    EXPECT_EQ(impulse.recorder.FirstFrameAbove(0.5f), 0u);
    // The search starts at frame 1 to step over the first onset. The next one is at 123, the
    // number of frames rendered before the second Play, and the search from 124 finds no third.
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
    // Ramp holds i / frames at frame i, so a sample tells its clip position. Frame 1005 reads 1005
    // / 4000, which shows that the 1000 muted frames were counted.
    EXPECT_FLOAT_EQ(rig.recorder.Sample(1005, 0), 1005.0f / frames);

    // Muted to the end, the voice stops like an audible one.
    rig.mixer.SetMute(rig.voice, true);
    // The voice is at frame 1010 of 4000, so 4000 more frames take it well past the end.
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
        // Rendering exactly the clip's length is enough to stop the voice; no further Render is
        // needed to notice the end. Its time then reads 0 again.
        EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
        EXPECT_DOUBLE_EQ(rig.mixer.Time(rig.voice), 0.0);
        rig.mixer.Render(300);
        EXPECT_EQ(rig.recorder.FirstFrameAbove(0.0f, frames), RecorderOutput::npos);
        // The last clip frame is still at full level, so the voice does not stop one frame early.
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
    // 9900 frames of the clip were left, so the silence from frame 100 on comes from Stop, with no
    // fade-out.
    EXPECT_EQ(rig.recorder.FirstFrameAbove(0.0f, 100), RecorderOutput::npos);
}

TEST(AudioMixerTest, LoopingVoiceWrapsSeamlessly) {
    const size_t frames = 100;
    Rig rig(Ramp(frames));
    rig.mixer.SetLoop(rig.voice, true);
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(1050);
    ASSERT_TRUE(rig.mixer.IsPlaying(rig.voice));
    // 1050 frames are ten full passes and half of another. At the seam, frame 99 must read 0.99
    // and frame 100 must read 0, with no frame repeated or dropped.
    for (size_t i = 0; i < 1050; ++i)
        ASSERT_FLOAT_EQ(rig.recorder.Sample(i, 0), float(i % frames) / frames) << i;
    EXPECT_NEAR(rig.mixer.Time(rig.voice), 50.0 / kRate, 1e-9);

    // Turning the loop off lets the current pass finish and stop.
    rig.mixer.SetLoop(rig.voice, false);
    // 50 frames remain in the current pass, so 60 reach its end.
    rig.mixer.Render(60);
    EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
}

TEST(AudioMixerTest, MonoGoesToBothChannelsAndStereoKeepsItsSides) {
    Rig mono(Constant(0.3f, 100));
    mono.mixer.Play(mono.voice);
    mono.mixer.Render(50);
    EXPECT_FLOAT_EQ(mono.recorder.Sample(10, 0), 0.3f);
    EXPECT_FLOAT_EQ(mono.recorder.Sample(10, 1), 0.3f);

    // Different levels of opposite sign reveal swapped sides as well as a mix-down to mono.
    Rig stereo(MakeClip(kRate, 2, 100, [](size_t, int c) { return c == 0 ? 0.2f : -0.4f; }));
    stereo.mixer.Play(stereo.voice);
    stereo.mixer.Render(50);
    EXPECT_FLOAT_EQ(stereo.recorder.Sample(10, 0), 0.2f);
    EXPECT_FLOAT_EQ(stereo.recorder.Sample(10, 1), -0.4f);
}

TEST(AudioMixerTest, DestroyedVoiceIdsStayInvalid) {
    AudioMixer mixer(kRate);
    const auto first = mixer.CreateVoice();
    mixer.SetClip(first, Constant(0.5f, 100));
    mixer.SetVolume(first, 0.3f);
    mixer.DestroyVoice(first);
    const auto second = mixer.CreateVoice();  // reuses the slot
    // The slot is the same but the id is not, so an id must tell apart successive voices in one
    // slot.
    EXPECT_NE(first, second);
    EXPECT_FALSE(mixer.IsValid(first));
    EXPECT_TRUE(mixer.IsValid(second));
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    // The new voice starts fresh, and calls through the stale id do not reach it.
    EXPECT_EQ(mixer.Clip(second), nullptr);
    EXPECT_FLOAT_EQ(mixer.Volume(second), 1.0f);
    // The second voice gets a clip first, so that a Play leaking through the stale id would really
    // start it.
    mixer.SetClip(second, Constant(0.5f, 100));
    mixer.Play(first);
    mixer.SetVolume(first, 0.1f);
    EXPECT_FALSE(mixer.IsPlaying(second));
    EXPECT_FLOAT_EQ(mixer.Volume(second), 1.0f);
    EXPECT_FALSE(mixer.IsPlaying(AudioMixer::kNoVoice));
}

TEST(AudioMixerTest, UnplayableClipsAreRefused) {
    const auto withRate = [](int rate) {
        return MakeClip(rate, 1, 10, [](size_t, int) { return 0.5f; });
    };
    // A copy of the clip, so that its samples can be changed: 20 samples for ten stereo frames
    // become 19.
    auto ragged = std::make_shared<engine::AudioClip>(
        *MakeClip(kRate, 2, 10, [](size_t, int) { return 0.5f; }));
    ragged->samples.pop_back();  // half a frame at the end
    const struct {
        const char* what;
        engine::AudioClipPtr clip;
    } cases[] = {{"three channels", MakeClip(kRate, 3, 10, [](size_t, int) { return 0.5f; })},
                 {"no channels",
                  std::make_shared<engine::AudioClip>(engine::AudioClip{"x", kRate, 0, {0.5f}})},
                 {"no rate", withRate(0)},
                 {"absurd rate", withRate(100'000'000)},
                 {"ragged", ragged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        Rig rig(Constant(0.5f, 100));
        // A good clip is already playing when the bad one arrives. Refusal therefore has to drop
        // the old clip and silence the voice, not merely ignore the call.
        rig.mixer.Play(rig.voice);
        rig.mixer.SetClip(rig.voice, c.clip);
        EXPECT_EQ(rig.mixer.Clip(rig.voice), nullptr);
        // The capture is new for each case, so each refused clip must log exactly one error.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        rig.mixer.Play(rig.voice);
        EXPECT_FALSE(rig.mixer.IsPlaying(rig.voice));
        rig.mixer.Render(10);
        EXPECT_EQ(rig.recorder.Peak(0, 10), 0.0f);
    }

    Rig empty(Constant(0.5f, 0));  // accepted, but there is nothing to play
    EXPECT_NE(empty.mixer.Clip(empty.voice), nullptr);
    empty.mixer.Play(empty.voice);
    EXPECT_FALSE(empty.mixer.IsPlaying(empty.voice));
}

TEST(AudioMixerTest, EveryOutputGetsTheSameAudioUntilRemoved) {
    Rig rig(Constant(0.5f, 10000));
    RecorderOutput second;
    ASSERT_TRUE(rig.mixer.AddOutput(&second));
    // A second attachment would hand the same output every block twice.
    EXPECT_FALSE(rig.mixer.AddOutput(&second));  // already attached
    rig.mixer.Play(rig.voice);
    rig.mixer.Render(700);
    EXPECT_EQ(second.Samples(), rig.recorder.Samples());
    rig.mixer.RemoveOutput(&second);
    rig.mixer.Render(100);
    EXPECT_EQ(second.Frames(), 700u);
    EXPECT_EQ(rig.recorder.Frames(), 800u);
    // The mixer counts the frames it renders, whichever outputs are attached: 700 with both and
    // 100 with one.
    EXPECT_EQ(rig.mixer.RenderedFrames(), 800u);
}

TEST(AudioMixerTest, OutputAtAnotherRateIsRefused) {
    testing_support::TempDir dir;
    engine::WavFileOutput wav;
    ASSERT_TRUE(wav.Open(dir / "out.wav", 44100));
    // Capture starts after the file is opened, so the one error counted comes from the mixer's
    // side.
    engine::LogCapture log;
    AudioMixer mixer(kRate);
    EXPECT_FALSE(mixer.AddOutput(&wav));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
