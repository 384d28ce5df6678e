/*
 * Builds a clip for each requested piano key, from a SoundFont when one is usable and from the
 * synthesiser otherwise. Load checks the options, picks the source and calls LoadFrom, which reads
 * keys from the cache, renders the missing ones and stores them for the next run. A SoundFont that
 * cannot be opened costs only a warning, because Load then calls LoadFrom again with an empty
 * path, which selects the synthesiser. The cache directory's name includes a digest of the source
 * and the render settings, so changing either leads to another directory.
 */
#include "engine/audio/PianoSampleBank.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/audio/PianoSynth.h"
#include "engine/audio/SampleCache.h"
#include "engine/audio/SoundFontRenderer.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Bump when the rendering changes, so old caches are not reused.
constexpr int kRenderVersion = 1;
// Begins at A because key 0 is A0, while octave numbers change at C, three entries in.
constexpr const char* kNoteNames[12] = {"A",  "A#", "B", "C",  "C#", "D",
                                        "D#", "E",  "F", "F#", "G",  "G#"};

bool Exists(const std::filesystem::path& path) {
    // The error_code overload makes a path that cannot be examined count as absent instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// What identifies the cached clips: the SoundFont file as it is now (path, size, mtime) or the
// synthesiser, plus everything that shapes the rendering.
std::string CacheDirName(const std::filesystem::path& soundFont, int sampleRate, size_t frames) {
    std::string description = "v";
    description += std::to_string(kRenderVersion);
    description += '|';
    description += std::to_string(sampleRate);
    description += '|';
    description += std::to_string(frames);
    std::string stem(PianoSampleBank::kSynthSource);
    if (soundFont.empty()) {
        description += "|synth";
    } else {
        // None of these queries throws on a filesystem error; the error value simply becomes part
        // of the description.
        std::error_code ec;
        const auto size = std::filesystem::file_size(soundFont, ec);
        const auto mtime = std::filesystem::last_write_time(soundFont, ec).time_since_epoch();
        description += "|sf|";
        // Made absolute so that one relative path used from two working directories does not name
        // the same cache.
        description += std::filesystem::absolute(soundFont, ec).string();
        description += '|';
        description += std::to_string(size);
        description += '|';
        description +=
            std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(mtime).count());
        description += '|';
        description += std::to_string(SoundFontRenderer::kVelocity);
        description += '|';
        description += std::to_string(SoundFontRenderer::kGain);
        stem = soundFont.stem().string();
    }
    return stem + "-" + std::to_string(sampleRate) + "-" + SampleCache::Digest(description);
}

// Loads the keys of `options` from `soundFont` (empty: the synthesiser), reading the cache first.
// Fails only when the SoundFont cannot be opened.
bool LoadFrom(const PianoSampleBank::Options& options, const std::filesystem::path& soundFont,
              PianoSampleBank::LoadResult& result, std::string& error) {
    const size_t frames = static_cast<size_t>(std::llround(options.seconds * options.sampleRate));
    // An empty cacheDir is passed on as an empty path; joining it would give a directory relative
    // to the working directory.
    const SampleCache cache(options.cacheDir.empty()
                                ? std::filesystem::path()
                                : options.cacheDir /
                                      CacheDirName(soundFont, options.sampleRate, frames));
    // Sized for the whole keyboard, so clips are indexed by key number even for a partial range,
    // and keys outside that range stay null.
    result.clips.assign(PianoSampleBank::kKeyCount, nullptr);
    result.cachedCount = result.renderedCount = 0;

    std::vector<int> missing;
    for (int key = options.firstKey; key < options.firstKey + options.keyCount; ++key) {
        std::string problem;
        result.clips[key] =
            cache.Load(PianoSampleBank::KeyName(key), options.sampleRate, 1, frames, problem);
        if (result.clips[key]) {
            ++result.cachedCount;
            continue;
        }
        if (!problem.empty())
            Log::Info("cached piano sample unusable, rendering it again: " + problem);
        missing.push_back(key);
    }

    SoundFontRenderer renderer;
    // The SoundFont is opened only when a key is missing, so a fully cached range skips that cost.
    if (!missing.empty() && !soundFont.empty()) {
        Log::Info("rendering piano samples from " + soundFont.string() + " ...");
        if (!renderer.Open(soundFont, options.sampleRate, error)) {
            // Drops the clips already taken from this SoundFont's cache, so a failed attempt
            // leaves none of them in the result.
            result.clips.assign(PianoSampleBank::kKeyCount, nullptr);
            result.cachedCount = 0;
            return false;
        }
    }
    std::string storeError;
    for (int key : missing) {
        std::string name = PianoSampleBank::KeyName(key);
        // Key 0 passes 0.0 and key 87 passes 1.0 as the synthesiser's second argument. Only one
        // branch runs, so name is moved from once.
        AudioClip clip =
            soundFont.empty()
                ? PianoSynth::RenderNote(PianoSampleBank::Frequency(key), key / 87.0,
                                         options.sampleRate, options.seconds, std::move(name))
                : renderer.RenderNote(PianoSampleBank::MidiNumber(key), options.seconds,
                                      std::move(name));
        // Storing comes before the clip is moved into the result. A failed write keeps the clip
        // usable in memory, and only the first error is kept for the warning.
        if (WavWriteResult stored = cache.Store(clip); !stored.Ok() && storeError.empty())
            storeError = stored.error;
        result.clips[key] = std::make_shared<const AudioClip>(std::move(clip));
        ++result.renderedCount;
    }
    if (!storeError.empty()) {
        Log::Warning("cannot write the piano sample cache: " + storeError);
        // On the synthesiser pass, Load may already have put the reason for the fallback here, so
        // this text is appended.
        if (!result.warning.empty()) result.warning += "; ";
        result.warning += "cannot write the piano sample cache: " + storeError;
    }
    result.source =
        soundFont.empty() ? std::string(PianoSampleBank::kSynthSource) : soundFont.string();
    result.cacheDir = cache.Dir();
    return true;
}

}  // namespace

std::string PianoSampleBank::KeyName(int index) {
    if (index < 0 || index >= kKeyCount) return {};
    // Adding 9 moves the octave change to C: key 2 gives 11 / 12 = 0, so B0, key 3 gives 12 / 12 =
    // 1, so C1, and key 48 is A4.
    return kNoteNames[index % 12] + std::to_string((index + 9) / 12);
}

int PianoSampleBank::KeyIndex(std::string_view name) {
    // Matches exactly the spelling KeyName produces, so "A#4" is found while the flat form "Bb4"
    // gives -1.
    for (int i = 0; i < kKeyCount; ++i)
        if (KeyName(i) == name) return i;
    return -1;
}

// Equal temperament around A4 at index 48: each 12 keys double the frequency, so key 60 is 880 Hz
// and key 0 is 27.5 Hz.
double PianoSampleBank::Frequency(int index) { return 440.0 * std::pow(2.0, (index - 48) / 12.0); }

std::vector<std::filesystem::path> PianoSampleBank::SoundFontCandidates() {
    // An install links the SoundFont it was configured with into its share/clavora folder.
    std::error_code ec;
    // For an executable in /opt/x/bin this leads to /opt/x/share/clavora/piano.sf2. If the link
    // cannot be read, the first candidate is an empty path, which Exists rejects.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path installed =
        ec ? std::filesystem::path() : exe.parent_path() / "../share/clavora/piano.sf2";
    return {installed.lexically_normal(),
            "/usr/share/sounds/sf2/FluidR3_GM.sf2",       "/usr/share/sounds/sf2/default-GM.sf2",
            "/usr/share/soundfonts/default.sf2",          "/usr/share/soundfonts/FluidR3_GM.sf2",
            "/usr/share/sounds/sf2/TimGM6mb.sf2",         "/usr/share/sounds/sf3/default-GM.sf3",
            "/usr/share/sounds/sf3/MuseScore_General.sf3"};
}

std::filesystem::path PianoSampleBank::FindSoundFont(const std::filesystem::path& preferred) {
    // An explicit path, and after it a non-empty environment variable, settles the search even
    // when the file is missing, so a mistyped path is not hidden by some other installed
    // SoundFont.
    if (!preferred.empty()) return Exists(preferred) ? preferred : std::filesystem::path();
    if (const char* env = std::getenv(std::string(kSoundFontEnv).c_str()); env && *env)
        return Exists(env) ? std::filesystem::path(env) : std::filesystem::path();
    for (const auto& candidate : SoundFontCandidates())
        if (Exists(candidate)) return candidate;
    return {};
}

bool PianoSampleBank::SoundFontSupport() { return SoundFontRenderer::Available(); }

PianoSampleBank::LoadResult PianoSampleBank::Load(const Options& options) {
    LoadResult result;
    // The length check negates a range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (options.sampleRate < 8000 || options.sampleRate > 192000)
        result.error =
            "piano samples: sample rate " + std::to_string(options.sampleRate) + " out of range";
    else if (!(options.seconds >= 0.05 && options.seconds <= 60.0))
        result.error =
            "piano samples: length " + std::to_string(options.seconds) + " s out of range";
    else if (options.firstKey < 0 || options.keyCount < 1 ||
             options.firstKey + options.keyCount > kKeyCount)
        result.error = "piano samples: key range out of 0.." + std::to_string(kKeyCount - 1);
    // Only bad options set the error and stop the load; later problems become warnings.
    if (!result.Ok()) {
        Log::Error(result.error);
        return result;
    }

    std::filesystem::path soundFont;
    if (!options.useSoundFont) {
        Log::Info("piano samples: SoundFont disabled, using synthesised tones");
    } else if (!SoundFontRenderer::Available()) {
        result.warning =
            "no SoundFont support (built without FluidSynth); using synthesised piano tones";
    } else {
        soundFont = FindSoundFont(options.soundFontPath);
        if (soundFont.empty()) {
            const std::string where =
                !options.soundFontPath.empty() ? " at " + options.soundFontPath.string()
                : std::getenv(std::string(kSoundFontEnv).c_str())
                    ? " at $" + std::string(kSoundFontEnv)
                    : " (install fluid-soundfont-gm or set $" + std::string(kSoundFontEnv) + ")";
            result.warning = "no SoundFont found" + where + "; using synthesised piano tones";
        }
    }

    std::string error;
    if (!soundFont.empty() && !LoadFrom(options, soundFont, result, error)) {
        result.warning = "cannot use SoundFont: " + error + "; using synthesised piano tones";
        // Clearing the path is what sends control into the synthesiser pass below.
        soundFont.clear();
    }
    if (!result.warning.empty()) Log::Warning(result.warning);
    if (soundFont.empty()) {
        // LoadFrom fails only on opening a SoundFont, which an empty path skips, so neither the
        // return value nor this text is needed.
        std::string unused;
        LoadFrom(options, {}, result, unused);
    }
    return result;
}

}  // namespace engine
