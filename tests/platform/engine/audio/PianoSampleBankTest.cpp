/*
 * Pins down the numbering of the 88 piano keys, then loads banks of synthesised tones and checks
 * their pitch, level, decay, caching and warnings, and ends with the order in which a SoundFont
 * file is looked up. The loads either name a font that does not exist or switch fonts off, so the
 * results do not depend on what is installed. Where messages are counted, a LogCapture is created
 * before the load, because the count has to cover everything that load logs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

#include "AudioTestSignals.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/audio/WavFile.h"
#include "engine/log/Log.h"
#include "support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PianoSampleBank;

// Options that never find a SoundFont, whatever is installed or set in the environment.
PianoSampleBank::Options SynthOptions(const testing_support::TempDir& dir) {
    PianoSampleBank::Options options;
    // An explicit path that does not exist is not replaced by the environment's font or an
    // installed one, so Load has to fall back to the synth and warn.
    options.soundFontPath = dir / "no-such-font.sf2";
    return options;
}

TEST(PianoSampleBankTest, KeyNamesRunChromaticallyFromA0ToC8) {
    const struct {
        int index;
        const char* name;
    } table[] = {{0, "A0"},   {1, "A#0"}, {2, "B0"},  {3, "C1"},   {4, "C#1"},
                 {14, "B1"},  {15, "C2"}, {39, "C4"}, {40, "C#4"}, {48, "A4"},
                 {49, "A#4"}, {86, "B7"}, {87, "C8"}};
    // Each row is checked both ways, so the two functions must invert each other. The rows cluster
    // where the octave number changes, which is at C and not at A: index 2 is B0, index 3 is C1.
    for (const auto& row : table) {
        EXPECT_EQ(PianoSampleBank::KeyName(row.index), row.name);
        EXPECT_EQ(PianoSampleBank::KeyIndex(row.name), row.index);
    }
    // The MIDI number is the key index plus 21, so 39 (C4) gives 60.
    EXPECT_EQ(PianoSampleBank::MidiNumber(0), 21);
    EXPECT_EQ(PianoSampleBank::MidiNumber(39), 60);
    EXPECT_EQ(PianoSampleBank::MidiNumber(87), 108);
    EXPECT_DOUBLE_EQ(PianoSampleBank::Frequency(48), 440.0);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) is about 261.6256.
    EXPECT_NEAR(PianoSampleBank::Frequency(39), 261.6256, 1e-3);

    // The set drops duplicates, so a size of 88 at the end proves that no two keys share a name.
    std::set<std::string> seen;
    int sharps = 0;
    for (int i = 0; i < PianoSampleBank::kKeyCount; ++i) {
        const std::string name = PianoSampleBank::KeyName(i);
        const bool sharp = name.find('#') != std::string::npos;
        // A name is a letter and one octave digit, with '#' between them for a sharp.
        EXPECT_EQ(name.size(), sharp ? 3u : 2u) << name;
        sharps += sharp;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 88u);
    // A#0 is one, and the seven full octaves from C1 to B7 add five each: 1 + 7 * 5 = 36.
    EXPECT_EQ(sharps, 36);  // 52 white keys, 36 black

    for (int bad : {-1, 88, 1000}) EXPECT_EQ(PianoSampleBank::KeyName(bad), "");
    // Covers a letter past G, notes above C8, a sharp that is no black key, a flat, lower case and
    // a missing octave. Unknown names give -1 and are never mapped to a nearby key.
    for (const char* bad : {"", "H4", "C9", "G#8", "B#3", "Db4", "a0", "C"})
        EXPECT_EQ(PianoSampleBank::KeyIndex(bad), -1) << bad;
}

TEST(PianoSampleBankTest, SynthFallbackGivesEveryKeyItsOwnPitchAndOneWarning) {
    testing_support::TempDir dir;
    LogCapture log;
    const auto result = PianoSampleBank::Load(SynthOptions(dir));
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.source, "synth");
    // One warning for the whole bank, not one for each of the 88 keys.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_NE(result.warning.find("no SoundFont"), std::string::npos) << result.warning;
    EXPECT_NE(result.warning.find("using synthesised piano tones"), std::string::npos) << result.warning;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, result.warning));

    ASSERT_EQ(result.clips.size(), 88u);
    double previous = 0.0;
    for (int i = 0; i < 88; ++i) {
        SCOPED_TRACE(PianoSampleBank::KeyName(i));
        ASSERT_NE(result.clips[i], nullptr);
        const auto& clip = *result.clips[i];
        EXPECT_EQ(clip.name, PianoSampleBank::KeyName(i));
        EXPECT_EQ(clip.sampleRate, 48000);
        EXPECT_EQ(clip.channels, 1);
        // Three seconds at 48000 Hz, both of them defaults, since SynthOptions sets only the font
        // path.
        EXPECT_EQ(clip.Frames(), 144000u);
        EXPECT_GT(audio_test::Peak(clip), 0.3f);
        EXPECT_LT(audio_test::Peak(clip), 0.9f);
        // Starts and ends silent: no click at either end.
        EXPECT_LT(std::fabs(clip.samples.front()), 1e-3f);
        EXPECT_EQ(clip.samples.back(), 0.0f);
        // Ten samples before the end the tone must already be near zero, so the exact zero in the
        // last sample cannot come from a sudden cut.
        EXPECT_LT(std::fabs(clip.samples[clip.samples.size() - 10]), 1e-3f);

        const double f = audio_test::AutocorrelationFrequency(clip, PianoSampleBank::Frequency(i));
        // Neighbouring keys are about 5.9% apart, so a tolerance of 1.5% rejects a tone that
        // belongs to the next key. The helper returns 0 when it finds no period, which fails here
        // too.
        EXPECT_NEAR(f, PianoSampleBank::Frequency(i), PianoSampleBank::Frequency(i) * 0.015);
        EXPECT_GT(f, previous);
        previous = f;
    }
}

TEST(PianoSampleBankTest, SynthToneDecaysAndIsReleasedBeforeTheEnd) {
    testing_support::TempDir dir;
    const auto result = PianoSampleBank::Load(SynthOptions(dir));
    ASSERT_TRUE(result.Ok());
    // Largest absolute sample between two times in seconds. Nothing checks the range, so it must
    // lie inside the clip: 2.9 s ends near sample 139200 of 144000.
    auto window = [](const engine::AudioClip& clip, double from, double to) {
        float peak = 0.0f;
        for (size_t i = size_t(from * clip.sampleRate); i < size_t(to * clip.sampleRate); ++i)
            peak = std::max(peak, std::fabs(clip.samples[i]));
        return peak;
    };
    for (int key : {0, 39, 87}) {
        SCOPED_TRACE(PianoSampleBank::KeyName(key));
        const auto& clip = *result.clips[key];
        // The three windows sample the attack, the tone while still held around 2 s, and the
        // stretch after its release.
        const float early = window(clip, 0.0, 0.2), held = window(clip, 1.8, 2.2),
                    released = window(clip, 2.7, 2.9);
        EXPECT_LT(held, early);
        EXPECT_LT(released, held * 0.1f);
    }
    // Treble notes die away faster than bass notes.
    const auto ratio = [&](int key) {
        // Dividing by the key's own early peak takes out differences in loudness between keys,
        // which leaves only how far each one has decayed.
        return window(*result.clips[key], 1.8, 2.2) / window(*result.clips[key], 0, 0.2);
    };
    EXPECT_LT(ratio(87), ratio(39));
    EXPECT_LT(ratio(39), ratio(0));
}

TEST(PianoSampleBankTest, SoundFontCanBeSwitchedOffWithoutAWarning) {
    LogCapture log;
    PianoSampleBank::Options options;
    // Without a font being asked for, falling back is no surprise, so the same synth source as
    // above comes with no warning.
    options.useSoundFont = false;
    options.firstKey = 40;
    options.keyCount = 2;
    options.seconds = 0.5;
    const auto result = PianoSampleBank::Load(options);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.source, "synth");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_TRUE(result.warning.empty());
    EXPECT_EQ(result.renderedCount, 2);
    // The clips stay indexed by absolute key: the vector still has 88 entries, and those outside
    // the requested range are null.
    for (int i = 0; i < 88; ++i) EXPECT_EQ(result.clips[i] != nullptr, i == 40 || i == 41) << i;
    EXPECT_EQ(result.clips[40]->Frames(), 24000u);
}

TEST(PianoSampleBankTest, RejectsOptionsItCannotRender) {
    // NaN has its own row because every ordering comparison with it is false, so a plain "seconds
    // <= 0" test would let it through. Nine keys from 80 would end at 88, one past C8 at 87.
    const struct {
        const char* what;
        int sampleRate;
        double seconds;
        int firstKey, keyCount;
    } cases[] = {{"zero rate", 0, 3.0, 0, 88},         {"huge rate", 1000000, 3.0, 0, 88},
                 {"zero length", 48000, 0.0, 0, 88},   {"NaN length", 48000, std::nan(""), 0, 88},
                 {"negative key", 48000, 3.0, -1, 10}, {"past C8", 48000, 3.0, 80, 9},
                 {"no keys", 48000, 3.0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        PianoSampleBank::Options options;
        options.useSoundFont = false;
        options.sampleRate = c.sampleRate;
        options.seconds = c.seconds;
        options.firstKey = c.firstKey;
        options.keyCount = c.keyCount;
        const auto result = PianoSampleBank::Load(options);
        EXPECT_FALSE(result.Ok());
        // A refused load returns no entries at all, not 88 null ones, so a caller must check Ok()
        // before indexing.
        EXPECT_TRUE(result.clips.empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

TEST(PianoSampleBankTest, SynthesisedTonesAreCachedToo) {
    testing_support::TempDir dir;
    auto options = SynthOptions(dir);
    options.cacheDir = dir / "cache";
    options.firstKey = 10;
    options.keyCount = 3;
    options.seconds = 0.5;
    const auto first = PianoSampleBank::Load(options);
    EXPECT_EQ(first.renderedCount, 3);
    const auto second = PianoSampleBank::Load(options);
    // The same options lead back to the same cache entries, so all three keys are read and none is
    // rendered.
    EXPECT_EQ(second.cachedCount, 3);
    EXPECT_EQ(second.renderedCount, 0);
    EXPECT_EQ(second.source, "synth");
    EXPECT_FALSE(second.warning.empty());  // still no SoundFont, still said so
    for (int key = 10; key < 13; ++key) {
        // The comparison is exact, so a freshly rendered clip must hold the very samples that
        // later come back from its cache file.
        EXPECT_EQ(second.clips[key]->samples, first.clips[key]->samples);
        EXPECT_EQ(second.clips[key]->name, PianoSampleBank::KeyName(key));
    }
}

TEST(PianoSampleBankTest, UnwritableCacheStillGivesSamplesAndSaysWhy) {
    testing_support::TempDir dir;
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // Load tries to use its path as a directory.
    std::ofstream(dir / "file") << "a file where the cache directory should be";
    PianoSampleBank::Options options;
    options.useSoundFont = false;
    options.cacheDir = dir / "file";
    options.firstKey = 87;
    options.keyCount = 1;
    options.seconds = 0.2;
    LogCapture log;
    const auto result = PianoSampleBank::Load(options);
    // A cache that cannot be written costs only a warning; the clip is still delivered, 0.2 s at
    // 48000 Hz being 9600 frames.
    ASSERT_TRUE(result.Ok());
    ASSERT_NE(result.clips[87], nullptr);
    EXPECT_EQ(result.clips[87]->Frames(), 9600u);
    EXPECT_NE(result.warning.find("cache"), std::string::npos) << result.warning;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(PianoSampleBankTest, SoundFontLookupOrder) {
    testing_support::TempDir dir;
    const auto font = dir / "mine.sf2";
    const auto other = dir / "other.sf2";
    // One character is enough, as the lookup accepts a file without judging its content.
    std::ofstream(font) << "x";
    std::ofstream(other) << "x";

    ::setenv("CLAVORA_SOUNDFONT", other.c_str(), 1);
    EXPECT_EQ(PianoSampleBank::FindSoundFont(font), font);  // an explicit path wins
    EXPECT_EQ(PianoSampleBank::FindSoundFont(), other);     // then the environment
    // The environment still names an existing font here, yet a missing explicit path gives an
    // empty result and does not fall through to it.
    EXPECT_EQ(PianoSampleBank::FindSoundFont(dir / "missing.sf2"), "");
    ::setenv("CLAVORA_SOUNDFONT", (dir / "missing.sf2").c_str(), 1);
    EXPECT_EQ(PianoSampleBank::FindSoundFont(),
              "");  // a named file that is missing is not replaced
    ::unsetenv("CLAVORA_SOUNDFONT");

    // With the variable unset the outcome depends on the machine, so an empty result is accepted,
    // and a path that is found must be one of the listed candidates.
    const auto found = PianoSampleBank::FindSoundFont();
    if (!found.empty()) {
        const auto candidates = PianoSampleBank::SoundFontCandidates();
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), found), candidates.end());
    }
}

}  // namespace
