#pragma once
// A piano-like tone made from a few slightly inharmonic partials, used when no SoundFont is
// available. Higher partials and higher keys decay faster, like struck strings.
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class PianoSynth {
  public:
    static constexpr double kHoldSeconds = 2.2;  // key held this long, then the damper falls
    static constexpr float kPeak = 0.6f;         // every note is normalised to this peak

    // One mono note at `frequency` Hz; `brightness` in [0, 1] goes from bass (0) to treble (1) and
    // shapes the decay and the partials' balance.
    [[nodiscard]] static AudioClip RenderNote(double frequency, double brightness, int sampleRate,
                                              double seconds, std::string name);
};

}  // namespace engine
