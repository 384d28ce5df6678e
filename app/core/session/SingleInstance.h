#pragma once
// The single-instance rule of the scene managers: the first component to claim the slot keeps
// it; a later one removes its own scene object.
#include "engine/core/Runtime.h"

// True when `self` holds the slot (now or already); false when another instance holds it and
// self's scene object has been scheduled for destruction.
template <class T>
bool ClaimInstance(engine::Ref<T>& slot, T* self) {
    if (slot && slot.Get() != self) {
        engine::Runtime::Current().Destroy(&self->gameObject());
        return false;
    }
    slot = self;
    return true;
}
