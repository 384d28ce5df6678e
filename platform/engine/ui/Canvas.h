#pragma once
// Root of a screen-space UI: widgets below it are laid out on the screen and drawn over the
// world, canvases with a higher sorting order on top.
#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;
};

}  // namespace engine
