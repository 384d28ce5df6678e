/*
 * Holds a mute flag and a volume per audio track as plain state, with the track index checked on
 * each access.
 */
#pragma once
// Video player model. So far: the per-track direct-audio mute and volume.
#include <array>

#include "engine/core/Component.h"

namespace engine {

class VideoPlayer : public Component {
public:
    static constexpr int kMaxAudioTracks = 8;

    void SetDirectAudioMute(int track, bool mute) {
        // An unknown track is ignored.
        if (track >= 0 && track < kMaxAudioTracks) mute_[static_cast<size_t>(track)] = mute;
    }
    [[nodiscard]] bool GetDirectAudioMute(int track) const {
        return track >= 0 && track < kMaxAudioTracks && mute_[static_cast<size_t>(track)];
    }
    void SetDirectAudioVolume(int track, float volume) {
        if (track >= 0 && track < kMaxAudioTracks) volume_[static_cast<size_t>(track)] = volume;
    }
    [[nodiscard]] float GetDirectAudioVolume(int track) const {
        // An unknown track reads as volume 0, and as not muted above.
        return track >= 0 && track < kMaxAudioTracks ? volume_[static_cast<size_t>(track)] : 0.0f;
    }

private:
    std::array<bool, kMaxAudioTracks> mute_{};
    // One entry per track: raising kMaxAudioTracks alone would start the added tracks at volume 0.
    std::array<float, kMaxAudioTracks> volume_{1, 1, 1, 1, 1, 1, 1, 1};
};

}  // namespace engine
