#pragma once
// A trigger at the end of the song's lane; reports when the hit zone reaches it. The end of
// the song is decided by the clock's progress, not by this trigger.
#include "engine/core/Component.h"

class EndDetector : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
