/*
 * Renders RealtimeMixer buffers by calling Fill directly, without an audio device, and compares
 * the samples. Commands such as StartVoice and SetVolume are queued and applied by a later Fill at
 * the frame they carry, so tests send first, fill, then read. Output is interleaved stereo: frame
 * f is at samples f * 2 and f * 2 + 1. Clips the mixer has finished with are handed back through
 * CollectReleased, which must run on the thread that is allowed to free them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestClips.h"
#include "desktop/audio/RealtimeMixer.h"
#include "engine/log/Log.h"

namespace {

using desktop::RealtimeMixer;
using desktop_test::Buffer;
using desktop_test::Constant;
using desktop_test::CountAbove;
using desktop_test::FirstAbove;
using desktop_test::Impulse;
using desktop_test::kRate;

// Sizes are in frames, so the returned vector holds twice as many samples.
std::vector<float> Fill(RealtimeMixer& mixer, size_t frames) {
    auto buffer = Buffer(frames);
    mixer.Fill(buffer.data(), frames);
    return buffer;
}

TEST(RealtimeMixerTest, VoiceStartsOnTheFrameItWasScheduledFor) {
    constexpr uint64_t kNow = RealtimeMixer::kNow;
    struct Case {
        const char* name;
        size_t bufferFrames;
        size_t warmupBuffers;  // rendered before the start is sent
        uint64_t atFrame;
        // This is atFrame less the frames already rendered. 300 without a warm-up is 300 - 256 =
        // 44 frames into buffer 1, and 147 after one 97-frame warm-up is frame 50 of buffer 0. A
        // frame already past, such as 10 after 512 rendered, starts at frame 0 of the next buffer.
        size_t expectedBuffer;  // buffer (counted after the warm-up) the onset falls in
        size_t expectedFrame;   // frame within that buffer
    } cases[] = {
        {"now", 256, 0, kNow, 0, 0},
        {"now after some audio", 256, 3, kNow, 0, 0},
        {"first frame", 256, 0, 0, 0, 0},
        {"inside the buffer", 256, 0, 100, 0, 100},
        {"last frame", 256, 0, 255, 0, 255},
        {"in a later buffer", 256, 0, 300, 1, 44},
        {"already rendered", 256, 2, 10, 0, 0},
        {"odd buffer size", 97, 1, 97 + 50, 0, 50},
        {"buffer larger than a mixer block", 1000, 0, 700, 0, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mixer for each case puts the frame counter back to zero, which the absolute frames
        // in the table depend on.
        RealtimeMixer mixer(kRate, 8);
        for (size_t i = 0; i < c.warmupBuffers; ++i) Fill(mixer, c.bufferFrames);
        ASSERT_NE(mixer.StartVoice(Impulse(), 0.75f, 1.0f, false, c.atFrame),
                  RealtimeMixer::kNoVoice);
        for (size_t b = 0; b <= c.expectedBuffer; ++b) {
            const auto buffer = Fill(mixer, c.bufferFrames);
            if (b < c.expectedBuffer) {
                EXPECT_EQ(CountAbove(buffer, 0.0f), 0u) << "early sound in buffer " << b;
                continue;
            }
            // An ASSERT, so that a missing or misplaced onset ends the test before the buffer is
            // indexed by it.
            ASSERT_EQ(FirstAbove(buffer, 0.0f), c.expectedFrame);
            EXPECT_FLOAT_EQ(buffer[c.expectedFrame * 2], 0.75f);
            EXPECT_FLOAT_EQ(buffer[c.expectedFrame * 2 + 1], 0.75f);
            // CountAbove counts frames, not samples: both channels of the onset are 0.75, yet the
            // expected count is 1.
            EXPECT_EQ(CountAbove(buffer, 0.0f), 1u);
        }
        // For the start at 300 this is (0 + 1 + 1) * 256 = 512.
        EXPECT_EQ(mixer.RenderedFrames(),
                  (c.warmupBuffers + c.expectedBuffer + 1) * c.bufferFrames);
    }
}

TEST(RealtimeMixerTest, CommandsTakeEffectOnTheirFrame) {
    // A steady 0.5 tone; each case changes it partway through the second buffer.
    struct Case {
        const char* name;
        void (*send)(RealtimeMixer&, RealtimeMixer::VoiceHandle, uint64_t atFrame);
        // The 0.5 tone times the new gain: 0.5 * 0.5 = 0.25 for volume and 0.5 * 0.2 = 0.1 for
        // master volume. A volume of 3.0 is held to 1.0, which leaves 0.5.
        float levelAfter;
    } cases[] = {
        {"stop", [](RealtimeMixer& m, auto v, uint64_t at) { m.StopVoice(v, at); }, 0.0f},
        {"stop all", [](RealtimeMixer& m, auto, uint64_t at) { m.StopAll(at); }, 0.0f},
        {"volume", [](RealtimeMixer& m, auto v, uint64_t at) { m.SetVolume(v, 0.5f, at); }, 0.25f},
        {"volume clamped", [](RealtimeMixer& m, auto v, uint64_t at) { m.SetVolume(v, 3.0f, at); },
         0.5f},
        {"master volume", [](RealtimeMixer& m, auto, uint64_t at) { m.SetMasterVolume(0.2f, at); },
         0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RealtimeMixer mixer(kRate, 8);
        const auto voice = mixer.StartVoice(Constant(0.5f, 10 * kRate), 1.0f);
        Fill(mixer, 256);
        // Frames count from the mixer's start, so 356 is frame 100 of the second buffer.
        c.send(mixer, voice, 256 + 100);
        const auto buffer = Fill(mixer, 256);
        // Frame 99 still has the old level and frame 100 already the new one, so the change is
        // exact to the frame and has no ramp.
        EXPECT_FLOAT_EQ(buffer[99 * 2], 0.5f);
        EXPECT_FLOAT_EQ(buffer[100 * 2], c.levelAfter);
        EXPECT_FLOAT_EQ(buffer[255 * 2 + 1], c.levelAfter);
        // Only the stop commands end the voice; a volume change leaves it active.
        EXPECT_EQ(mixer.ActiveVoices(), c.levelAfter == 0.0f ? 0u : 1u);
    }
}

TEST(RealtimeMixerTest, PitchChangesThePlaybackRate) {
    RealtimeMixer mixer(kRate, 4);
    // A ramp whose value is its frame index, so the output shows the read position.
    auto clip = Constant(0.0f, 4096);
    // Dividing by a power of two keeps the values below 1 without rounding, so multiplying by 4096
    // gives back the exact read position.
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<float>(i) / 4096;
    const auto voice = mixer.StartVoice(clip);
    ASSERT_TRUE(mixer.SetPitch(voice, 2.0f, 64));
    const auto buffer = Fill(mixer, 128);
    // The pitch command alters the step taken after its frame. Frame 64 still reads position 64,
    // reached at normal speed, and frame 65 reads 64 + 2 = 66.
    EXPECT_FLOAT_EQ(buffer[63 * 2] * 4096, 63.0f);
    EXPECT_FLOAT_EQ(buffer[64 * 2] * 4096, 64.0f);
    EXPECT_FLOAT_EQ(buffer[65 * 2] * 4096, 66.0f);
}

TEST(RealtimeMixerTest, CommandsAtTheSameFrameApplyInTheOrderSent) {
    RealtimeMixer mixer(kRate, 4);
    const auto voice = mixer.StartVoice(Constant(0.5f, kRate), 1.0f, 1.0f, false, 10);
    mixer.SetVolume(voice, 0.2f, 10);
    mixer.SetVolume(voice, 0.6f, 10);
    const auto buffer = Fill(mixer, 64);
    EXPECT_FLOAT_EQ(buffer[9 * 2], 0.0f);
    // The last volume wins: 0.5 * 0.6 = 0.3, where the reverse order would give 0.1. The start
    // shares frame 10 as well and has to be applied before both volumes.
    EXPECT_FLOAT_EQ(buffer[10 * 2], 0.3f);
}

TEST(RealtimeMixerTest, ManyVoicesMixAndTheOldestIsTakenOverWhenAllAreBusy) {
    RealtimeMixer mixer(kRate, 200);
    for (int i = 0; i < 200; ++i) ASSERT_NE(mixer.StartVoice(Constant(0.001f, kRate)), 0u);
    auto buffer = Fill(mixer, 256);
    // 200 voices of 0.001 add up to 0.2; the tolerance absorbs rounding from the long sum.
    EXPECT_NEAR(buffer[0], 0.2f, 1e-5);
    EXPECT_NEAR(buffer[511], 0.2f, 1e-5);
    EXPECT_EQ(mixer.ActiveVoices(), 200u);

    // Four voices, five notes: the first (level 0.01) gives way to the fifth.
    RealtimeMixer small(kRate, 4);
    const float levels[] = {0.01f, 0.02f, 0.04f, 0.08f, 0.16f};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(small.StartVoice(Constant(levels[i], kRate)), 0u);
        // Rendering between the starts gives each voice a different age, so which one is oldest is
        // not in doubt.
        Fill(small, 32);
    }
    buffer = Fill(small, 32);
    EXPECT_NEAR(buffer[0], 0.02f + 0.04f + 0.08f + 0.16f, 1e-6);
    EXPECT_EQ(small.ActiveVoices(), 4u);
    // Only the displaced clip comes back, as the other four are still playing.
    EXPECT_EQ(small.CollectReleased(), 1u);
}

TEST(RealtimeMixerTest, HandleOfAnEndedVoiceDoesNotTouchTheVoiceReusingItsSlot) {
    RealtimeMixer mixer(kRate, 1);
    const auto first = mixer.StartVoice(Constant(0.5f, 10));
    // The 10-frame clip ends inside this buffer and frees the mixer's only slot for the second
    // voice.
    Fill(mixer, 64);
    const auto second = mixer.StartVoice(Constant(0.25f, kRate));
    ASSERT_NE(first, second);
    mixer.StopVoice(first);
    mixer.SetVolume(first, 0.0f);
    const auto buffer = Fill(mixer, 64);
    // Had the old handle's stop or zero volume reached the slot, this would be silent.
    EXPECT_FLOAT_EQ(buffer[0], 0.25f);
    EXPECT_FLOAT_EQ(buffer[127], 0.25f);
}

TEST(RealtimeMixerTest, RefusesClipsItCannotPlayWithoutSendingAnything) {
    auto stereoOdd = Constant(0.5f, 11);
    // 11 samples do not divide into stereo frames. The three-channel clip has 12, which do divide,
    // so there it is the channel count that is refused.
    stereoOdd->channels = 2;
    auto threeChannels = Constant(0.5f, 12);
    threeChannels->channels = 3;
    auto noRate = Constant(0.5f, 10);
    noRate->sampleRate = 0;
    const engine::AudioClipPtr clips[] = {nullptr, Constant(0.5f, 0), stereoOdd, threeChannels,
                                          noRate};
    RealtimeMixer mixer(kRate, 4);
    engine::LogCapture log;
    for (const auto& clip : clips) EXPECT_EQ(mixer.StartVoice(clip), RealtimeMixer::kNoVoice);
    const auto buffer = Fill(mixer, 64);
    EXPECT_EQ(CountAbove(buffer, 0.0f), 0u);
    // A refusal is reported by the return value alone and leaves nothing in the log.
    EXPECT_TRUE(log.Entries().empty());
}

TEST(RealtimeMixerTest, FullCommandQueueRefusesAndABurstIsAppliedInOneBuffer) {
    RealtimeMixer mixer(kRate, RealtimeMixer::kMaxVoices);
    const auto clip = Constant(0.001f, kRate);
    size_t sent = 0;
    while (mixer.SetMasterVolume(1.0f)) ++sent;
    // No Fill has run, so nothing was taken off the queue and the number accepted equals its
    // capacity.
    EXPECT_EQ(sent, RealtimeMixer::kCommandCapacity);
    EXPECT_EQ(mixer.StartVoice(clip), RealtimeMixer::kNoVoice);
    // Draining the queue here makes room for the burst of starts.
    Fill(mixer, 64);

    // More starts than the pending list holds, all due now: every voice sounds in the next
    // buffer, the surplus taking over the earliest ones.
    const size_t starts = RealtimeMixer::kPendingCapacity + 50;
    for (size_t i = 0; i < starts; ++i) ASSERT_NE(mixer.StartVoice(clip), 0u);
    const auto buffer = Fill(mixer, 64);
    EXPECT_NEAR(buffer[0], 0.001f * RealtimeMixer::kMaxVoices, 1e-5);
    EXPECT_EQ(mixer.ActiveVoices(), RealtimeMixer::kMaxVoices);
    // Each surplus start displaces one voice, so the number of clips handed back equals the
    // surplus.
    EXPECT_EQ(mixer.CollectReleased(), starts - RealtimeMixer::kMaxVoices);
}

// Each case ends the voice differently; the clip must always come back to the main thread.
TEST(RealtimeMixerTest, ClipIsFreedOnTheMainThreadHoweverItsVoiceEnds) {
    struct Case {
        const char* name;
        // 100 frames run out within the 4 * 256 = 1024 rendered below; the longer clips need the
        // action in end to finish.
        size_t clipFrames;
        void (*end)(RealtimeMixer&, RealtimeMixer::VoiceHandle);
    } cases[] = {
        {"runs out", 100, [](RealtimeMixer&, RealtimeMixer::VoiceHandle) {}},
        {"stopped", kRate, [](RealtimeMixer& m, RealtimeMixer::VoiceHandle v) { m.StopVoice(v); }},
        {"stop all", kRate, [](RealtimeMixer& m, RealtimeMixer::VoiceHandle) { m.StopAll(); }},
        {"taken over", kRate,
         [](RealtimeMixer& m, RealtimeMixer::VoiceHandle) {
             (void)m.StartVoice(desktop_test::Constant(0.1f, 10));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RealtimeMixer mixer(kRate, 1);
        // A default-constructed id stands for no thread, so it means the clip has not been freed.
        std::atomic<std::thread::id> freedOn{};
        {
            auto* raw = new engine::AudioClip(*Constant(0.5f, c.clipFrames));
            // The custom deleter records which thread drops the last reference.
            engine::AudioClipPtr clip(raw, [&freedOn](const engine::AudioClip* p) {
                freedOn = std::this_thread::get_id();
                delete p;
            });
            const auto voice = mixer.StartVoice(clip);
            ASSERT_NE(voice, 0u);
            clip.reset();  // the mixer now holds the only references
            c.end(mixer, voice);
        }
        // The device thread renders; the main thread collects.
        std::thread device([&mixer] {
            auto buffer = Buffer(256);
            for (int i = 0; i < 4; ++i) mixer.Fill(buffer.data(), 256);
        });
        // Joining first means rendering is over before the checks, and the mixer is never filled
        // and collected at the same time.
        device.join();
        // The voice has ended by now, yet the clip must still be alive, since freeing it on the
        // rendering thread is what must not happen.
        EXPECT_EQ(freedOn.load(), std::thread::id{});
        // At least one, because in the takeover case the 10-frame replacement has run out and
        // comes back too.
        EXPECT_GE(mixer.CollectReleased(), 1u);
        EXPECT_EQ(freedOn.load(), std::this_thread::get_id());
        EXPECT_EQ(mixer.ActiveVoices(), 0u);
        EXPECT_EQ(mixer.ReleaseOverflows(), 0u);
    }
}

}  // namespace
