#pragma once
// Trigger volume at the keyboard: holds the bars inside it, steps the grid to the next batch
// when the last bar of a batch leaves, and asks for the bird's-eye view during rests.
#include <vector>

#include "engine/core/Component.h"

class TrainingMode;

class ColliderContainer : public engine::Component {
public:
    engine::Ref<TrainingMode> trainingMode;
    std::vector<engine::Ref<engine::SceneObject>> visibleObjectList;  // bars inside
    engine::Ref<engine::SceneObject> gameOver;                        // the game-over popup
    int32_t batchCounter = 1;  // the next batch
    float oldAccuracy = 0;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ReportCount();
    void Step();
};
