#pragma once
// Read access to this frame's input, for game code: touches and the primary pointer (mouse, or
// the first finger when touches drive the mouse). Reads the current InputSystem; with none,
// there are no touches and no buttons.
#include <span>

#include "engine/input/Touch.h"
#include "engine/math/Vector3.h"

namespace engine {

class Input {
  public:
    static constexpr int kLeftButton = 0;
    static constexpr int kRightButton = 1;
    static constexpr int kMiddleButton = 2;
    // The pointer id of the mouse in UI events (touches use their finger id).
    static constexpr int kMousePointerId = -1;

    [[nodiscard]] static int touchCount();
    // The touch at `index` in the order fingers were first reported; an index out of range
    // gives a Touch with fingerId -1.
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static std::span<const Touch> touches();

    // True only in the frame the button went down / came up.
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    // True while the button is held (including the frame it went down).
    [[nodiscard]] static bool GetMouseButton(int button);
    // Pointer position in screen pixels, z = 0 (ready for Camera::ScreenPointToRay).
    [[nodiscard]] static Vector3 mousePosition();

    // The pointer (a finger id, or kMousePointerId) went down over a UI widget: the UI has
    // taken it for its whole life, up to and including the frame it ends in, so world code
    // (ray casts into the scene) should skip it. With mouse simulation the mouse follows the
    // first finger.
    [[nodiscard]] static bool IsPointerOverUI(int pointerId);
};

}  // namespace engine
