#include "engine/audio/SoundFontRenderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/log/Log.h"

#ifdef CLAVORA_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace engine {

#ifdef CLAVORA_HAVE_FLUIDSYNTH

namespace {

// FluidSynth logs chatty notices to stdout; only its errors are worth passing on.
void LogFluidError(int, const char* message, void*) {
    Log::Error(std::string("fluidsynth: ") + message);
}

void QuietFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, LogFluidError, nullptr);
        fluid_set_log_function(FLUID_ERR, LogFluidError, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

constexpr int kChunkFrames = 1024;
// FluidSynth renders in blocks of this many frames and applies events at block starts.
constexpr uint64_t kFluidBlock = 64;

}  // namespace

struct SoundFontRenderer::Impl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int sampleRate = 0;
    uint64_t written = 0;  // frames rendered since the synthesiser was created

    ~Impl() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }

    // Renders `frames` frames into `mono` starting at `offset`, folding the stereo pair down.
    void RenderInto(std::vector<float>& mono, size_t offset, size_t frames) {
        float left[kChunkFrames];
        float right[kChunkFrames];
        for (size_t done = 0; done < frames;) {
            const int n = static_cast<int>(std::min<size_t>(kChunkFrames, frames - done));
            fluid_synth_write_float(synth, n, left, 0, 1, right, 0, 1);
            for (int i = 0; i < n; ++i) mono[offset + done + i] = 0.5f * (left[i] + right[i]);
            done += n;
        }
        written += frames;
    }

    // Cuts whatever still sounds and renders on to the next block start, so that the next note
    // begins from silence at the same point of FluidSynth's block and renders identically.
    void Silence() {
        fluid_synth_all_sounds_off(synth, 0);
        float scratch[2 * kChunkFrames];
        const uint64_t pad = kChunkFrames - kFluidBlock + (kFluidBlock - written % kFluidBlock);
        fluid_synth_write_float(synth, static_cast<int>(pad), scratch, 0, 1, scratch + kChunkFrames,
                                0, 1);
        written += pad;
    }
};

SoundFontRenderer::SoundFontRenderer() = default;
SoundFontRenderer::~SoundFontRenderer() = default;

bool SoundFontRenderer::Available() { return true; }

bool SoundFontRenderer::Open(const std::filesystem::path& soundFont, int sampleRate,
                             std::string& error) {
    QuietFluidSynth();
    impl_.reset();
    auto impl = std::make_unique<Impl>();
    impl->sampleRate = sampleRate;
    impl->settings = new_fluid_settings();
    if (!impl->settings) {
        error = "cannot create FluidSynth settings";
        return false;
    }
    // Dry notes: the app adds its own room, and reverb tails would be cut off at the clip's end.
    fluid_settings_setnum(impl->settings, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(impl->settings, "synth.gain", kGain);
    fluid_settings_setint(impl->settings, "synth.reverb.active", 0);
    fluid_settings_setint(impl->settings, "synth.chorus.active", 0);
    impl->synth = new_fluid_synth(impl->settings);
    if (!impl->synth) {
        error = "cannot create a FluidSynth synthesiser at " + std::to_string(sampleRate) + " Hz";
        return false;
    }
    const int fontId = fluid_synth_sfload(impl->synth, soundFont.c_str(), 1);
    if (fontId == FLUID_FAILED) {
        error = "cannot load SoundFont " + soundFont.string();
        return false;
    }
    if (fluid_synth_program_select(impl->synth, 0, fontId, 0, 0) != FLUID_OK) {
        error =
            "SoundFont " + soundFont.string() + " has no Acoustic Grand Piano (bank 0, program 0)";
        return false;
    }
    // The very first note a synthesiser plays comes out slightly different from every later one;
    // play a throwaway note so that each key renders the same whatever was rendered before it.
    std::vector<float> warmUp(kChunkFrames);
    fluid_synth_noteon(impl->synth, 0, 60, kVelocity);
    impl->RenderInto(warmUp, 0, kChunkFrames);
    impl->Silence();
    impl_ = std::move(impl);
    return true;
}

AudioClip SoundFontRenderer::RenderNote(int midiKey, double seconds, std::string name) {
    AudioClip clip{std::move(name), impl_ ? impl_->sampleRate : 0, 1, {}};
    if (!impl_) return clip;
    const int rate = impl_->sampleRate;
    const size_t total = static_cast<size_t>(std::llround(seconds * rate));
    const size_t hold = std::min(
        total, static_cast<size_t>(std::llround(std::min(kHoldSeconds, seconds * 0.75) * rate)));
    clip.samples.assign(total, 0.0f);

    fluid_synth_noteon(impl_->synth, 0, midiKey, kVelocity);
    impl_->RenderInto(clip.samples, 0, hold);
    fluid_synth_noteoff(impl_->synth, 0, midiKey);
    impl_->RenderInto(clip.samples, hold, total - hold);
    impl_->Silence();

    // The chosen gain keeps every General MIDI piano note well below full scale; an unusual
    // SoundFont might be louder, so scale such a note down rather than let it clip.
    float peak = 0.0f;
    for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
    if (peak > kMaxPeak)
        for (float& s : clip.samples) s *= kMaxPeak / peak;

    // Raised-cosine fade over the last 50 ms (or 10 % of a short clip) down to exactly zero.
    const size_t fade =
        std::min(total, std::max<size_t>(1, std::min<size_t>(rate / 20, total / 10)));
    for (size_t i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i + 1) / fade;  // 1/fade .. 1
        clip.samples[total - fade + i] *= static_cast<float>(0.5 * (1.0 + std::cos(M_PI * t)));
    }
    if (total > 0) clip.samples[total - 1] = 0.0f;
    return clip;
}

#else  // no FluidSynth in this build

struct SoundFontRenderer::Impl {};

SoundFontRenderer::SoundFontRenderer() = default;
SoundFontRenderer::~SoundFontRenderer() = default;

bool SoundFontRenderer::Available() { return false; }

bool SoundFontRenderer::Open(const std::filesystem::path&, int, std::string& error) {
    error = "built without FluidSynth";
    return false;
}

AudioClip SoundFontRenderer::RenderNote(int, double, std::string name) {
    return AudioClip{std::move(name), 0, 1, {}};
}

#endif

}  // namespace engine
