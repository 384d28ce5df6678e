#pragma once
// Left/right layout switch of the on-screen piano. So far it carries the switch state.
#include "engine/core/Component.h"

class LayoutSwitch : public engine::Component {
public:
    static inline engine::Ref<LayoutSwitch> instance;

    bool _layoutToggle = false;

    void Awake() override {
        if (!instance) instance = this;
    }
};
