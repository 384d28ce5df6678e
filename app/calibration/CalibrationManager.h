#pragma once
// Real-piano calibration manager. Only what the loading indicator reads exists so far.
#include "engine/core/Component.h"

class CalibrationManager : public engine::Component {
public:
    static inline engine::Ref<CalibrationManager> instance;

    int maxPointCloud = 0;  // the scan ends past this many points (scene setting)

    void Awake() override {
        if (!instance) instance = this;
    }
};
