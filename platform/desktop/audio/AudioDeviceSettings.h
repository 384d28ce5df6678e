#pragma once
// How the desktop shell opens its audio device.
#include <cstddef>
#include <string>

namespace desktop {

struct AudioDeviceSettings {
    int sampleRate = 48000;
    // Frames per device callback. Kept to at most 256 frames at 48 kHz (the same duration at other
    // rates) and rounded down to a power of two, so a key press is heard within about 5 ms plus
    // the device's own latency.
    int bufferFrames = 256;
    size_t maxVoices = 128;
    // SDL audio driver ("pulseaudio", "alsa", "dummy", ...), taking precedence over the
    // SDL_AUDIODRIVER environment variable; empty leaves the choice to SDL and that variable.
    std::string driver;
    // Output device name as SDL lists it; empty for the system default.
    std::string deviceName;

    // bufferFrames after the limits above.
    [[nodiscard]] int EffectiveBufferFrames() const;
};

}  // namespace desktop
