#pragma once
// Touch input of the on-screen piano. So far it receives the bars reported by the hit zone.
#include <vector>

#include "engine/core/Component.h"

class NoteProperties;

class TouchObj : public engine::Component {
public:
    static inline engine::Ref<TouchObj> instance;

    int enters = 0, stays = 0, exits = 0;
    bool isTouched = false;  // touches are being processed

    void Awake() override {
        if (!instance) instance = this;
    }
    void HitZoneEnter(NoteProperties&) { ++enters; }
    void HitZoneStay(NoteProperties&) { ++stays; }
    void HitZoneExit(NoteProperties&) { ++exits; }
};
