#pragma once
// The one walk over the screen-space UI that both the pointer pass and the renderer use, so
// what is drawn on top is what takes the pointer. Active root canvases go by sorting order
// (equal orders keep creation order); within a canvas its active objects go depth first,
// parents before children, children in sibling order. Later nodes are drawn later and are hit
// first. An open dropdown's option list follows everything else of its canvas.
#include <span>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Dropdown;
class Runtime;
class SceneObject;

struct UiNode {
    SceneObject* object = nullptr;
    ScreenRect rect;  // UiLayout screen pixels, origin bottom left
    // Set when this node is the open option list of a dropdown: `rect` is the whole list, one
    // row per option, as high as the dropdown, hanging below it.
    const Dropdown* optionList = nullptr;
};

class UiDrawOrder {
  public:
    // Replaces `out` with the UI in drawing order, laid out on a screen of the given size.
    static void Collect(const Runtime& runtime, float screenWidth, float screenHeight,
                        std::vector<UiNode>& out);

    // Whether the node takes pointers: an enabled Image or Text with raycastTarget set, a
    // widget without an Image (its own look is its graphic), or an open option list.
    [[nodiscard]] static bool IsRaycastTarget(const UiNode& node);
    // The top-most raycast target containing `point`, or null.
    [[nodiscard]] static const UiNode* HitTest(std::span<const UiNode> nodes, Vector2 point);

    // Option rows of an option-list node: row 0 is the first option, at the top.
    [[nodiscard]] static ScreenRect OptionRect(const UiNode& list, int row);
    // The row under `point`, or -1.
    [[nodiscard]] static int OptionAt(const UiNode& list, Vector2 point);
};

}  // namespace engine
