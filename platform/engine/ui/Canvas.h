#pragma once
// Root of a screen-space UI: widgets below it are laid out on the screen and drawn over the
// world, canvases with a higher sorting order on top.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Runtime;

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int sortingOrder = 0;
    // Above 0: the canvas's rect is laid out as on a screen this many units high (as wide as
    // the screen's shape makes it) and scaled to the real screen, so widgets keep their
    // proportions on every window size, as texts do. 0: in pixels.
    float referenceHeight = 0;

    // The live canvases of `runtime` on active objects, in the order they were added (as
    // FindObjectsOfType<Canvas> gives them), without a walk over the scene's components.
    [[nodiscard]] static std::vector<Canvas*> All(const Runtime& runtime);

private:
    const Runtime* runtime_;  // the runtime the canvas was made in
};

}  // namespace engine
