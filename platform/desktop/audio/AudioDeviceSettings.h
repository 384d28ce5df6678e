#pragma once
// How the desktop shell opens its audio device.
#include <cstddef>
#include <string>

namespace desktop {

struct AudioDeviceSettings {
    int sampleRate = 48000;
    // Frames per device callback. Kept to at most 256 frames at 48 kHz (the same duration at other
    // rates) and rounded down to a power of two. The default, 128 frames at 48 kHz, has a key
    // press heard within about 3 ms plus the device's own latency; a device that refuses it is
    // opened with kFallbackBufferFrames.
    int bufferFrames = 128;
    static constexpr int kFallbackBufferFrames = 256;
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
