#pragma once
// Base of the widgets a learner operates: they react only while interactable (and while their
// object is active and the component enabled).
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;

    [[nodiscard]] bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace engine
