#include "desktop/audio/AudioDeviceSettings.h"

#include <algorithm>
#include <bit>

namespace desktop {

int AudioDeviceSettings::EffectiveBufferFrames() const {
    const int rate = std::max(sampleRate, 8000);
    // 256 frames at 48 kHz, scaled to this rate.
    const int limit = static_cast<int>(256LL * rate / 48000);
    const int frames = std::clamp(bufferFrames, 16, std::max(limit, 16));
    return static_cast<int>(std::bit_floor(static_cast<unsigned>(frames)));
}

}  // namespace desktop
