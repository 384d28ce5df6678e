#pragma once
// Rating and feedback requests of a play scene. So far it carries the accuracy trend the note
// batches report.
#include "engine/core/Component.h"

class FeedbackManager : public engine::Component {
public:
    static inline engine::Ref<FeedbackManager> instance;

    int accuracyCheck = 0;  // +1 / -1: the accuracy rose / fell by more than 5 as bars left the keyboard

    void Awake() override {
        if (!instance) instance = this;
    }
};
