#pragma once
// The start-up check of the first scene: loads the stored catalogue, fetches the fresh one,
// then either downloads the start-up configurations (nothing stored) or compares the stored
// hashes with the fresh ones. One instance; a second removes its scene object.
#include "engine/core/Component.h"

class CheckAtStart : public engine::Component {
public:
    static inline engine::Ref<CheckAtStart> instance;

    void Awake() override;
    void Start() override;

    engine::Task InitSequence();
    engine::Task InitJoystickHashCheck();

    // The sequence has run to its end.
    [[nodiscard]] bool finished() const { return finished_; }

private:
    bool finished_ = false;
};
