/*
 * Answers each query from InputSystem::Current(), looked up afresh on every call, and keeps no
 * state of its own. When there is no system the results are zero, false or empty, so callers need
 * no null check.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

int Input::touchCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    std::span<const Touch> all = touches();
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return {};
    return all[static_cast<size_t>(index)];
}

// The span points into the system's own frame list, which ProcessInput clears and refills, so copy
// any touch that is needed beyond this frame.
std::span<const Touch> Input::touches() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->touches() : std::span<const Touch>{};
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->GetMouseButtonUp(button);
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->GetMouseButton(button);
}

Vector3 Input::mousePosition() {
    const InputSystem* s = InputSystem::Current();
    if (!s) return Vector3::Zero();
    Vector2 p = s->mousePosition();
    return {p.x, p.y, 0};
}

bool Input::IsPointerOverUI(int pointerId) {
    const InputSystem* s = InputSystem::Current();
    return s && s->IsPointerOverUI(pointerId);
}

}  // namespace engine
