#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

// Keeps its object at local height 0 on the play grid.
class NotefallContainerPosition : public engine::Component {
public:
    void Update() override {
        auto& p = transform().localPosition;
        p = {p.x, 0, p.z};
    }
};
