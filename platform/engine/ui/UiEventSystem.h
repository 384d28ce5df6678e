#pragma once
// The UI pointer pass. After its InputSystem has built a frame's touches and buttons (it runs
// from the end of InputSystem::ProcessInput, so it is done before any Update, whatever order
// the systems were added in), it follows every pointer: each touch by finger id, and mouse
// button 0 as pointer Input::kMousePointerId. A press finds the top-most raycast target under
// the pointer (UiDrawOrder) and the nearest PointerHandler from that object up its parents,
// which then gets OnPointerDown, OnDrag while the pointer moves held, OnPointerUp at release,
// and OnPointerClick when the release is still over it. A pointer that went down over the UI is
// taken by it until it ends: Input::IsPointerOverUI reports it so world code can skip it.
// A mouse press simulated from the first finger only takes part in that flag; the finger's own
// events reach the widgets, so nothing hears a press twice. The pass reads input and never
// consumes it: Input::GetMouseButtonUp and the touch list stay as they were.
//
// Add it to the runtime with the other systems: a widget being destroyed is let go of at once.
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiDrawOrder.h"

namespace engine {

class Component;

class UiEventSystem : public RuntimeSystem, private InputSystem::FrameListener {
  public:
    explicit UiEventSystem(InputSystem& input);
    ~UiEventSystem() override;
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    // The top-most raycast target under a screen point right now, or null.
    [[nodiscard]] static SceneObject* Raycast(Vector2 screenPoint);
    // The component a press at the point would go to (a widget or another PointerHandler),
    // or null when the point is over no UI or over UI without a handler.
    [[nodiscard]] static Component* HandlerAt(Vector2 screenPoint);

    // The UI has taken the pointer this frame (see Input::IsPointerOverUI).
    [[nodiscard]] bool IsPointerOverUI(int pointerId) const;
    // Pointers being followed (held, or ending this frame).
    [[nodiscard]] size_t PointerCount() const { return pointers_.size(); }

    void OnObjectDestroyed(SceneObject& object) override;

  private:
    struct Pointer {
        int id = 0;
        bool overUi = false;
        bool dispatch = true;  // false: a simulated mouse, whose finger gets the events
        bool seen = false;     // reported this frame
        bool ending = false;   // released this frame; forgotten at the next
        Ref<Component> pressed;
        PointerHandler* handler = nullptr;  // the pressed component's handler face
        int option = -1;                    // pressed row of an open dropdown list
        Vector2 pressPosition, position;
    };
    struct Target {
        bool hit = false;
        Component* component = nullptr;
        PointerHandler* handler = nullptr;
        int option = -1;
    };

    void OnInputFrame(InputSystem& input) override;
    void OnInputSystemDestroyed(InputSystem& input) override;

    void Press(Pointer& p, Vector2 position);
    void Move(Pointer& p, Vector2 position, Vector2 delta);
    void Release(Pointer& p, Vector2 position, bool canceled);
    [[nodiscard]] PointerHandler* LiveHandler(const Pointer& p) const;
    [[nodiscard]] PointerEventData EventFor(const Pointer& p, Vector2 delta) const;
    Target TargetAt(Vector2 position);
    Pointer& Follow(int id);
    Pointer* Find(int id);

    InputSystem* input_;
    std::vector<Pointer> pointers_;
    std::vector<UiNode> nodes_;
    bool nodesFresh_ = false;  // nodes_ shows the UI as it is (no handler has run since)
};

}  // namespace engine
