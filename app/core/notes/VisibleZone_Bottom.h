#pragma once
// Lower part of the visible zone: counts the bars inside for the adaptive tempo.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class TrainingMode;

class VisibleZone_Bottom : public engine::Component {
public:
    engine::Ref<TrainingMode> trainingMode;
    std::string gameStyle;
    std::vector<engine::Ref<engine::SceneObject>> visibleObjectList;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Report();
    bool active_ = false;
};
