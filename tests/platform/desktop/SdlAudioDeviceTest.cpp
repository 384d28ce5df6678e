/*
 * Checks the buffer size worked out by AudioDeviceSettings, then runs SdlAudioDevice with a driver
 * that does not exist and with SDL's dummy driver. The device tests start a voice and call Update
 * until the test holds the last reference to the clip, which shows that the voice ended and the
 * mixer let go of it. Without a device the mixer advances on the main thread; with the dummy
 * driver it advances in the callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestClips.h"
#include "desktop/audio/SdlAudioDevice.h"
#include "engine/log/Log.h"

namespace {

using desktop::AudioDeviceSettings;
using desktop::SdlAudioDevice;
using namespace std::chrono_literals;

// Runs the main loop's part (Update) until `done` holds or a generous deadline passes.
bool WarnedAbout(const engine::LogCapture& log, std::string_view text) {
    for (const auto& entry : log.Entries())
        if (entry.level == engine::LogLevel::Warning && entry.text.find(text) != std::string::npos)
            return true;
    return false;
}

template <typename Done>
bool UpdateUntil(SdlAudioDevice& device, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        device.Update();
        std::this_thread::sleep_for(2ms);
    }
    // Asking once more lets a condition that became true right at the deadline still count.
    return done();
}

TEST(AudioDeviceSettingsTest, BufferStaysWithinFiveMillisecondsAndAPowerOfTwo) {
    EXPECT_EQ(AudioDeviceSettings{}.EffectiveBufferFrames(), 128);
    struct Case {
        int rate, frames, expected;
    } cases[] = {{48000, 256, 256},  {48000, 1024, 256}, {48000, 200, 128},
                 {48000, 64, 64},    {44100, 256, 128},  {96000, 512, 512},
                 {96000, 4096, 512}, {48000, 0, 16},     {48000, -5, 16}};
    // Sizes round down to a power of two, 200 to 128, and are capped by rate: 256 frames at 48 kHz
    // is about 5.3 ms, while at 44.1 kHz it would be 5.8 ms, so 128 is expected there. Zero and
    // negative requests become 16.
    for (const auto& c : cases) {
        AudioDeviceSettings settings;
        settings.sampleRate = c.rate;
        settings.bufferFrames = c.frames;
        EXPECT_EQ(settings.EffectiveBufferFrames(), c.expected) << c.rate << " Hz, " << c.frames;
    }
}

TEST(SdlAudioDeviceTest, WithoutADeviceWarnsOnceAndPlaysSilently) {
    engine::LogCapture log;
    AudioDeviceSettings settings;
    settings.driver = "no-such-driver";
    SdlAudioDevice device(settings);
    EXPECT_FALSE(device.IsRunning());
    EXPECT_FALSE(device.IsAudible());
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(WarnedAbout(log, "no audio device"));

    // Voices still run their course on the main thread, and clips come back.
    auto clip = desktop_test::Constant(0.5f, 480);
    ASSERT_NE(device.Mixer().StartVoice(clip), 0u);
    // A use count of 1 means only the local clip pointer is left.
    EXPECT_TRUE(UpdateUntil(device, [&] { return clip.use_count() == 1; }));
    EXPECT_GE(device.Mixer().RenderedFrames(), 480u);
    EXPECT_EQ(device.Mixer().ActiveVoices(), 0u);
    // No callback ever ran, so the frames counted above were rendered by Update.
    EXPECT_EQ(device.CallbackCount(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(SdlAudioDeviceTest, DummyDriverRunsTheCallbackSilently) {
    engine::LogCapture log;
    AudioDeviceSettings settings;
    settings.driver = "dummy";
    SdlAudioDevice device(settings);
    if (!device.IsRunning()) GTEST_SKIP() << "SDL opened no dummy audio device here";
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_FALSE(device.IsAudible());
    // The short default buffer: a press is heard within 128 frames (2.7 ms at 48 kHz).
    EXPECT_EQ(device.BufferFrames(), 128);
    // The dummy device opens and runs but cannot be heard, which still deserves one warning.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(WarnedAbout(log, "dummy"));

    // Waiting for three callbacks proves the audio thread is running before a voice is sent to it.
    ASSERT_TRUE(UpdateUntil(device, [&] { return device.CallbackCount() >= 3; }));
    // A voice sent to the callback thread plays there and its clip returns.
    auto clip = desktop_test::Constant(0.5f, 1000);
    ASSERT_NE(device.Mixer().StartVoice(clip), 0u);
    EXPECT_TRUE(UpdateUntil(device, [&] { return clip.use_count() == 1; }));
    EXPECT_GE(device.Mixer().RenderedFrames(), 1000u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
