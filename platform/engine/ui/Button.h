#pragma once
// A push button: a click (pointer down and up over it) runs its listeners while it is
// interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // A click from code or from the pointer; ignored while not interactable.
    void Click() {
        if (IsInteractable()) onClick.Invoke();
    }
    void OnPointerClick(const PointerEventData&) override { Click(); }
};

}  // namespace engine
