#pragma once
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/render/Color.h"

namespace engine {

// A particle emitter as the scene model sees it: playing state, start colour and the time since
// it was last played (renderers draw a burst from that).
class ParticleSystem : public Component {
public:
    Color startColor = Color::White();
    float duration = 1.0f;

    void Play() {
        playing_ = true;
        playStartedAt_ = Time::time;
    }
    void Stop() { playing_ = false; }
    [[nodiscard]] bool isPlaying() const { return playing_ && Time::time - playStartedAt_ < duration; }
    [[nodiscard]] double timeSincePlay() const { return Time::time - playStartedAt_; }

private:
    bool playing_ = false;
    double playStartedAt_ = 0;
};

}  // namespace engine
