/*
 * Derives frame count and duration, giving 0 instead of dividing by an unset channel count or
 * sample rate.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

size_t AudioClip::Frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

double AudioClip::Length() const {
    return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
}

}  // namespace engine
