#pragma once
// Rating and feedback requests after a song. So far it keeps the accuracy history and the
// accuracy trend flag that the play reports.
#include <vector>

#include "engine/core/Component.h"

class FeedbackManager : public engine::Component {
public:
    static inline engine::Ref<FeedbackManager> instance;

    std::vector<float> accuracyCheckHistory;
    int accuracyCheck = 0;

    void Awake() override {
        if (!instance) instance = this;
    }
};
