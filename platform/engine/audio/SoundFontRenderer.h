#pragma once
// Renders single piano notes from a SoundFont with FluidSynth (Acoustic Grand Piano, program 0).
// Without FluidSynth compiled in, Open always fails and Available() is false.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundFontRenderer {
  public:
    // Shape of every rendered note: held this long, then released.
    static constexpr double kHoldSeconds = 2.2;
    static constexpr int kVelocity = 100;
    static constexpr double kGain = 3.8;  // FluidR3_GM's piano then peaks at 0.2 (C8) to 0.79
    static constexpr float kMaxPeak = 0.9f;

    SoundFontRenderer();
    ~SoundFontRenderer();
    SoundFontRenderer(const SoundFontRenderer&) = delete;
    SoundFontRenderer& operator=(const SoundFontRenderer&) = delete;

    // True when the build has FluidSynth.
    [[nodiscard]] static bool Available();

    // Loads the SoundFont (takes about a second for a full General MIDI font).
    [[nodiscard]] bool Open(const std::filesystem::path& soundFont, int sampleRate,
                            std::string& error);

    // One mono note of `seconds` length for MIDI key `midiKey`, fading to exactly zero at the end.
    [[nodiscard]] AudioClip RenderNote(int midiKey, double seconds, std::string name);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
