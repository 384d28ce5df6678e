#pragma once
// Widget events (a button's click, a toggle's new state ...) are plain engine events.
#include "engine/core/Event.h"

namespace engine {

template <class... Args>
using UiEvent = Event<Args...>;

}  // namespace engine
