/*
 * Follows fingers and mouse button 0 from press to release and turns them into PointerHandler
 * calls. Each input frame drops the pointers that ended in the one before, handles touches, then
 * the mouse, then cancels pointers nobody reported, and last hands the ids over the UI back to the
 * input system. Press fixes the component that later moves and the release talk to, wherever the
 * pointer goes. The node list is cached between handler calls, so code that calls a handler must
 * clear nodesFresh_, or the next hit test would use an outdated layout.
 */
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiLayout.h"

namespace engine {
namespace {

// One component seen two ways: the Component side tells whether it is still alive and enabled, the
// handler side takes the calls.
struct HandlerFace {
    Component* component = nullptr;
    PointerHandler* handler = nullptr;
};

// The nearest live, active and enabled PointerHandler component from the object up.
HandlerFace HandlerAbove(SceneObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().Components()) {
            // A disabled handler is passed over in favour of one further along or further up.
            // `interactable` is not looked at, so a widget with it off still ends the search.
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) return {c.get(), h};
        }
    }
    return {};
}

// With no current runtime the list stays empty, so every point misses the UI.
void CollectNow(std::vector<UiNode>& nodes) {
    nodes.clear();
    if (const Runtime* rt = Runtime::CurrentOrNull())
        UiDrawOrder::Collect(*rt, UiLayout::ScreenWidth(), UiLayout::ScreenHeight(), nodes);
}

}  // namespace

UiEventSystem::UiEventSystem(InputSystem& input) : input_(&input) {
    input_->AddFrameListener(this);
}

UiEventSystem::~UiEventSystem() {
    // Null once the input system has gone first; there is then nothing to unregister from.
    if (!input_) return;
    input_->RemoveFrameListener(this);
    input_->SetPointersOverUI({});
}

void UiEventSystem::OnInputSystemDestroyed(InputSystem& input) {
    if (&input != input_) return;
    input_ = nullptr;
    pointers_.clear();
}

SceneObject* UiEventSystem::Raycast(Vector2 screenPoint) {
    std::vector<UiNode> nodes;
    CollectNow(nodes);
    const UiNode* hit = UiDrawOrder::HitTest(nodes, screenPoint);
    return hit ? hit->object : nullptr;
}

Component* UiEventSystem::HandlerAt(Vector2 screenPoint) {
    std::vector<UiNode> nodes;
    CollectNow(nodes);
    const UiNode* hit = UiDrawOrder::HitTest(nodes, screenPoint);
    if (!hit) return nullptr;
    // A list node belongs to its dropdown, so the search up the parents is skipped, as in
    // TargetAt.
    if (hit->optionList) return hit->object->GetComponent<Dropdown>();
    return HandlerAbove(*hit->object).component;
}

bool UiEventSystem::IsPointerOverUI(int pointerId) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const Pointer& p) { return p.id == pointerId && p.overUi; });
}

void UiEventSystem::OnObjectDestroyed(SceneObject& object) {
    for (Pointer& p : pointers_) {
        if (p.pressed && &p.pressed->gameObject() == &object) {
            // The pointer itself stays followed with overUi unchanged, so the rest of the press
            // still counts as the UI's. The raw handler pointer has to go along with the
            // reference, or it would dangle.
            p.pressed.Reset();
            p.handler = nullptr;
        }
    }
    // The cached nodes may still point at the destroyed object.
    nodesFresh_ = false;
}

UiEventSystem::Pointer* UiEventSystem::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

UiEventSystem::Pointer& UiEventSystem::Follow(int id) {
    // An id that begins again before its ended entry was dropped reuses that entry, fully reset;
    // ids stay unique, which Find relies on.
    if (Pointer* p = Find(id)) {
        *p = Pointer{};
        p->id = id;
        return *p;
    }
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

UiEventSystem::Target UiEventSystem::TargetAt(Vector2 position) {
    if (!nodesFresh_) {
        CollectNow(nodes_);
        nodesFresh_ = true;
    }
    const UiNode* hit = UiDrawOrder::HitTest(nodes_, position);
    if (!hit) return {};
    if (hit->optionList)
        return {true, hit->object->GetComponent<Dropdown>(), nullptr,
                UiDrawOrder::OptionAt(*hit, position)};
    const HandlerFace face = HandlerAbove(*hit->object);
    return {true, face.component, face.handler, -1};
}

PointerHandler* UiEventSystem::LiveHandler(const Pointer& p) const {
    Component* c = p.pressed.Get();
    // Asked again before each call, because an earlier handler may have disabled or destroyed the
    // component.
    return c && c->isActiveAndEnabled() && p.dispatch ? p.handler : nullptr;
}

PointerEventData UiEventSystem::EventFor(const Pointer& p, Vector2 delta) const {
    return {p.id, p.position, p.pressPosition, delta};
}

void UiEventSystem::Press(Pointer& p, Vector2 position) {
    const Target target = TargetAt(position);
    // Decided at the press only: dragging off the UI does not clear it, and dragging onto the UI
    // does not set it.
    p.overUi = target.hit;
    p.pressed = target.component;
    p.handler = target.handler;
    p.option = target.option;
    p.pressPosition = p.position = position;
    if (PointerHandler* h = LiveHandler(p)) {
        nodesFresh_ = false;
        h->OnPointerDown(EventFor(p, {}));
    }
}

void UiEventSystem::Move(Pointer& p, Vector2 position, Vector2 delta) {
    // A held mouse comes through here each frame, so resting in place must not count as a drag.
    if (position == p.position) return;
    p.position = position;
    if (PointerHandler* h = LiveHandler(p)) {
        nodesFresh_ = false;
        h->OnDrag(EventFor(p, delta));
    }
}

void UiEventSystem::Release(Pointer& p, Vector2 position, bool canceled) {
    const Vector2 delta = position - p.position;
    p.position = position;
    // Set before the early return, so that a press that found no handler is forgotten next frame
    // too.
    p.ending = true;
    if (!p.pressed || !p.dispatch) return;
    // Where the pointer comes up is judged before any handler runs, as the press was.
    const Target over = canceled ? Target{} : TargetAt(position);
    // The row must match as well: pressing row 1 and releasing on row 2 is no click, nor is
    // pressing the dropdown and releasing on its list. A canceled release has an empty target and
    // never clicks.
    const bool click = over.component && over.component == p.pressed.Get() && over.option == p.option;
    if (PointerHandler* h = LiveHandler(p)) {
        nodesFresh_ = false;
        h->OnPointerUp(EventFor(p, delta));
    }
    if (!click) return;
    if (p.option >= 0) {
        // A row of an open option list: choose it and close the list.
        auto* dropdown = dynamic_cast<Dropdown*>(p.pressed.Get());
        if (dropdown && dropdown->IsInteractable()) {
            nodesFresh_ = false;
            // Closed first, so whatever SetValue sets off finds the list already shut.
            dropdown->expanded = false;
            dropdown->SetValue(p.option);
        }
    } else if (PointerHandler* h = LiveHandler(p)) {
        nodesFresh_ = false;
        h->OnPointerClick(EventFor(p, delta));
    }
}

void UiEventSystem::OnInputFrame(InputSystem& input) {
    if (&input != input_) return;
    nodesFresh_ = false;
    std::erase_if(pointers_, [](const Pointer& p) { return p.ending; });
    for (Pointer& p : pointers_) p.seen = false;

    // Copies: handlers may feed the input system or change the UI while the pass runs.
    const std::vector<Touch> touches(input.touches().begin(), input.touches().end());
    for (const Touch& t : touches) {
        Pointer* p = Find(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                p = &Follow(t.fingerId);
                Press(*p, t.position);
                break;
            case TouchPhase::Moved:
                if (p) Move(*p, t.position, t.deltaPosition);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (p) Release(*p, t.position, t.phase == TouchPhase::Canceled);
                break;
        }
        // Any phase counts as a report, Stationary included; otherwise a resting finger would be
        // canceled below.
        if ((p = Find(t.fingerId))) p->seen = true;
    }

    const Vector2 mouse = input.mousePosition();
    if (input.GetMouseButtonDown(0)) {
        Pointer& p = Follow(Input::kMousePointerId);
        // The finger behind a simulated mouse already gets the events; this pointer only carries
        // the overUi flag.
        p.dispatch = !input.mouseFromTouch();
        Press(p, mouse);
    }
    if (Pointer* p = Find(Input::kMousePointerId)) {
        // Tested apart from the press above, so a button that goes down and up within one frame
        // gets both.
        if (input.GetMouseButtonUp(0)) {
            Release(*p, mouse, false);
            p->seen = true;
        } else if (input.GetMouseButton(0)) {
            Move(*p, mouse, mouse - p->position);
            p->seen = true;
        }
    }

    // A pointer that vanished without an end (the input system was reset) is let go of.
    for (Pointer& p : pointers_) {
        if (p.seen || p.ending) continue;
        // Canceled, so the handler hears OnPointerUp but no click.
        Release(p, p.position, true);
    }

    std::vector<int> over;
    // Pointers that ended in this frame are still listed, so world code skips the release too.
    for (const Pointer& p : pointers_)
        if (p.overUi) over.push_back(p.id);
    if (input_) input_->SetPointersOverUI(over);
}

}  // namespace engine
