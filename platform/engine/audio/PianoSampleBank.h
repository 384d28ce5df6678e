#pragma once
// The 88 piano key samples, A0 to C8. They come from a SoundFont rendered with FluidSynth when one
// is installed, otherwise from PianoSynth; either way they are cached as WAV files so later loads
// only read them back.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class PianoSampleBank {
  public:
    static constexpr int kKeyCount = 88;
    static constexpr int kFirstMidi = 21;  // A0
    static constexpr std::string_view kSynthSource = "synth";
    static constexpr std::string_view kSoundFontEnv = "CLAVORA_SOUNDFONT";

    struct Options {
        std::filesystem::path cacheDir;  // empty: no cache, render every time
        int sampleRate = 48000;
        double seconds = 3.0;
        // Empty: $CLAVORA_SOUNDFONT, then an install's share/clavora/piano.sf2, then the usual system
        // locations (SoundFontCandidates()).
        std::filesystem::path soundFontPath;
        bool useSoundFont = true;  // false: synthesised tones, without a warning
        // Only keys [firstKey, firstKey + keyCount) are loaded; the rest stay null.
        int firstKey = 0;
        int keyCount = kKeyCount;
    };

    struct LoadResult {
        std::vector<AudioClipPtr>
            clips;                       // kKeyCount entries indexed by key, mono, named KeyName(i)
        std::string source;              // the SoundFont's path, or kSynthSource
        std::string warning;             // why the result is degraded (e.g. no SoundFont)
        std::string error;               // set only when nothing was loaded (bad options)
        std::filesystem::path cacheDir;  // where this source's clips are cached (empty: no cache)
        int renderedCount = 0;
        int cachedCount = 0;
        [[nodiscard]] bool Ok() const { return error.empty(); }
    };

    // "A0", "A#0", "B0", "C1", ... "C8"; empty outside 0..87.
    [[nodiscard]] static std::string KeyName(int index);
    // Inverse of KeyName; -1 for anything else.
    [[nodiscard]] static int KeyIndex(std::string_view name);
    [[nodiscard]] static int MidiNumber(int index) { return kFirstMidi + index; }
    // Equal-tempered frequency with A4 (index 48) at 440 Hz.
    [[nodiscard]] static double Frequency(int index);

    [[nodiscard]] static std::vector<std::filesystem::path> SoundFontCandidates();
    // `preferred` if given and present; else $CLAVORA_SOUNDFONT if set and present; else the first
    // candidate that exists. Empty when there is none, or when a named file is missing.
    [[nodiscard]] static std::filesystem::path FindSoundFont(
        const std::filesystem::path& preferred = {});
    // True when this build can render SoundFonts.
    [[nodiscard]] static bool SoundFontSupport();

    [[nodiscard]] static LoadResult Load(const Options& options);
};

}  // namespace engine
