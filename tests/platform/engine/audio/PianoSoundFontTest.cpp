// The piano samples rendered from an installed SoundFont with FluidSynth; skipped without either.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>

#include "AudioTestSignals.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/audio/WavFile.h"
#include "engine/log/Log.h"
#include "support/TempDir.h"

namespace {

using audio_test::Peak;
using engine::LogCapture;
using engine::LogLevel;
using engine::PianoSampleBank;

// Skips each test unless a real font can be rendered, and gives it options whose cache lies in its
// own temporary directory. GoogleTest builds a new fixture object per test, so no test sees clips
// cached by another.
class PianoSoundFontTest : public testing::Test {
  protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies can rely
    // on soundFont_ being set.
    void SetUp() override {
        if (!PianoSampleBank::SoundFontSupport()) GTEST_SKIP() << "built without FluidSynth";
        soundFont_ = PianoSampleBank::FindSoundFont();
        if (soundFont_.empty()) GTEST_SKIP() << "no SoundFont installed";
    }

    // A few keys around middle C, kept short: each load of a General MIDI font takes a while.
    PianoSampleBank::Options Options() const {
        PianoSampleBank::Options options;
        options.cacheDir = dir_ / "cache";
        options.soundFontPath = soundFont_;
        options.seconds = 1.0;
        options.firstKey = 38;  // B3
        options.keyCount = 4;   // B3, C4, C#4, D4
        return options;
    }

    testing_support::TempDir dir_;
    std::filesystem::path soundFont_;
};

TEST_F(PianoSoundFontTest, RendersOnceThenReadsTheCacheAndRepairsDamagedEntries) {
    LogCapture log;
    const auto first = PianoSampleBank::Load(Options());
    ASSERT_TRUE(first.Ok()) << first.error;
    // A bank made from a font reports the font's path as its source, where the fallback reports
    // "synth".
    EXPECT_EQ(first.source, soundFont_.string());
    EXPECT_TRUE(first.warning.empty()) << first.warning;
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Log,
                             "rendering piano samples from " + soundFont_.string() + " ..."));
    EXPECT_EQ(first.renderedCount, 4);
    for (int key = 38; key < 42; ++key) {
        SCOPED_TRACE(PianoSampleBank::KeyName(key));
        const auto& clip = *first.clips[key];
        EXPECT_EQ(clip.name, PianoSampleBank::KeyName(key));
        EXPECT_EQ(clip.Frames(), 48000u);
        EXPECT_GT(Peak(clip), 0.3f);
        EXPECT_LT(Peak(clip), 0.9f);
        EXPECT_EQ(clip.samples.back(), 0.0f);
        // Measured from 0.2 s, later than the helper's default of 0.1 s. For B3 the window and
        // longest lag end near sample 14000, well inside the 48000 frames.
        const double f =
            audio_test::AutocorrelationFrequency(clip, PianoSampleBank::Frequency(key), 0.2);
        EXPECT_NEAR(f, PianoSampleBank::Frequency(key), PianoSampleBank::Frequency(key) * 0.015);
        // The cache holds one file per key, named after the key; the damage done further down
        // relies on this layout.
        EXPECT_TRUE(std::filesystem::exists(first.cacheDir / (clip.name + ".wav")));
    }

    // Drops the messages of the first load, so the count below covers the second one alone.
    log.Clear();
    const auto second = PianoSampleBank::Load(Options());
    EXPECT_EQ(second.cachedCount, 4);
    EXPECT_EQ(second.renderedCount, 0);
    EXPECT_EQ(second.cacheDir, first.cacheDir);
    EXPECT_EQ(log.Count(LogLevel::Log), 0u);  // nothing rendered, nothing to announce
    for (int key = 38; key < 42; ++key)
        EXPECT_EQ(second.clips[key]->samples, first.clips[key]->samples);

    // One entry cut short (as by a crash mid-write), one overwritten with garbage.
    const auto truncated = first.cacheDir / "C4.wav";
    // Halving the file keeps its start, so the header still announces the full data length and
    // only the missing samples give the damage away.
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    std::ofstream(first.cacheDir / "D4.wav", std::ios::trunc) << "not a wav";
    const auto third = PianoSampleBank::Load(Options());
    // B3 and C#4 still come from the cache; only C4 and D4 are rendered again.
    EXPECT_EQ(third.cachedCount, 2);
    EXPECT_EQ(third.renderedCount, 2);
    // Rendering two keys must give exactly the samples that rendering all four gave, so a clip may
    // not depend on which other keys are rendered with it.
    for (int key = 38; key < 42; ++key)
        EXPECT_EQ(third.clips[key]->samples, first.clips[key]->samples);
    // The new renderings also replaced the damaged files, so a further load could use them.
    EXPECT_TRUE(engine::WavFile::Read(truncated).Ok());
    EXPECT_TRUE(engine::WavFile::Read(first.cacheDir / "D4.wav").Ok());
}

TEST_F(PianoSoundFontTest, CacheKeyFollowsTheSoundFontAndTheRenderSettings) {
    auto options = Options();
    options.keyCount = 1;
    const auto base = PianoSampleBank::Load(options);

    // Each variant changes one thing against the base options, so a shared directory would point
    // to the setting that was left out of the key.
    auto longer = options;
    longer.seconds = 1.5;
    auto faster = options;
    faster.sampleRate = 44100;
    // A copy of the font at another path, then the same copy with a new modification time.
    auto copied = options;
    copied.soundFontPath = dir_ / "copy.sf2";
    std::filesystem::copy_file(soundFont_, copied.soundFontPath);
    // This load must come before the time stamp changes, because both loads of the copy use the
    // same path and differ only in that time.
    const auto copiedResult = PianoSampleBank::Load(copied);
    std::filesystem::last_write_time(
        copied.soundFontPath,
        std::filesystem::last_write_time(copied.soundFontPath) + std::chrono::hours(1));

    // Equal directories collapse in the set, so five entries mean that all five loads used
    // different ones.
    std::set<std::filesystem::path> dirs = {base.cacheDir, PianoSampleBank::Load(longer).cacheDir,
                                            PianoSampleBank::Load(faster).cacheDir,
                                            copiedResult.cacheDir,
                                            PianoSampleBank::Load(copied).cacheDir};
    EXPECT_EQ(dirs.size(), 5u);
    // The original entry is still there after the other loads.
    EXPECT_EQ(PianoSampleBank::Load(options).cachedCount, 1);
}

TEST_F(PianoSoundFontTest, UnreadableSoundFontFallsBackToTheSynth) {
    const auto broken = dir_ / "broken.sf2";
    // The file exists, so the lookup accepts it and the failure shows only when the font itself is
    // loaded.
    std::ofstream(broken) << "RIFF garbage, not a SoundFont";
    auto options = Options();
    options.soundFontPath = broken;
    LogCapture log;
    const auto result = PianoSampleBank::Load(options);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.source, "synth");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_NE(result.warning.find("broken.sf2"), std::string::npos) << result.warning;
    // All four requested keys are synthesised, not just those after some point of failure.
    EXPECT_EQ(result.renderedCount, 4);
}

}  // namespace
