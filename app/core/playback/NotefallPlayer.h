#pragma once
// The playback clock of a play scene. So far it carries the playing state others read.
#include "engine/core/Component.h"

class NotefallPlayer : public engine::Component {
public:
    static inline engine::Ref<NotefallPlayer> instance;

    bool isPlaying = false;

    void Awake() override {
        if (!instance) instance = this;
    }
};
