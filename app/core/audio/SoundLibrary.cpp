/*
 * Produces the sound lists that the audio components turn into sources: piano clips come from the
 * sample bank with a cache on disk, and the interface click is computed sample by sample.
 */
#include "app/core/audio/SoundLibrary.h"

#include <cmath>
#include <numbers>

#include "engine/audio/PianoSampleBank.h"
#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"

std::vector<Sound> SoundLibrary::PianoSounds(int sampleRate) {
    engine::PianoSampleBank::Options options;
    options.cacheDir = engine::DataDirectory::CacheDir() / "samples";
    options.sampleRate = sampleRate;
    auto result = engine::PianoSampleBank::Load(options);
    // A failed load is logged and gives an empty list, so callers must cope with having no notes.
    if (!result.Ok()) {
        engine::Log::Error("piano samples: " + result.error);
        return {};
    }
    std::vector<Sound> sounds;
    sounds.reserve(result.clips.size());
    for (size_t i = 0; i < result.clips.size(); ++i) {
        Sound s;
        // The clip's index is its key number, so the order of the bank's clips decides the names.
        s.name = engine::PianoSampleBank::KeyName(static_cast<int>(i));
        s.clip = result.clips[i];
        sounds.push_back(std::move(s));
    }
    return sounds;
}

std::vector<Sound> SoundLibrary::InterfaceSounds(int sampleRate) {
    // A 25 ms click: a high sine with a fast exponential decay.
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "clic";
    clip->sampleRate = sampleRate;
    clip->channels = 1;
    // One fortieth of a second: 48000 / 40 = 1200 frames.
    const int frames = sampleRate / 40;
    clip->samples.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        // The level starts at 0.5 and has fallen by exp(-5.5) to about 0.002 after 25 ms, so the
        // clip ends without an audible step.
        clip->samples[static_cast<size_t>(i)] =
            static_cast<float>(0.5 * std::exp(-t * 220.0) * std::sin(2 * std::numbers::pi * 2400.0 * t));
    }
    Sound click;
    click.name = "clic";
    click.clip = clip;
    return {click};
}
