#include "app/desktop/OnScreenKeyPress.h"

#include <algorithm>

#include "app/core/playback/NotefallPlayer.h"
#include "app/jobs/AutoplayLearner.h"
#include "app/play/Key.h"
#include "app/play/KeyboardMaker.h"
#include "engine/render/Camera.h"

bool OnScreenKeyPress::KeyboardShown() {
    KeyboardMaker* maker = KeyboardMaker::instance.Get();
    return maker && !maker->_whiteKeys.empty();
}

bool OnScreenKeyPress::TakesPresses() {
    const NotefallPlayer* player = NotefallPlayer::instance.Get();
    return KeyboardShown() && player && player->isPlaying && !player->IsSongReachedEnd;
}

Key* OnScreenKeyPress::KeyNamed(const std::string& noteName) {
    if (noteName.empty() || !KeyboardShown()) return nullptr;
    return AutoplayLearner::OnScreenKey(noteName);
}

bool OnScreenKeyPress::Press(int finger, const std::string& noteName) {
    if (IsDown(finger) || !TakesPresses()) return false;
    Key* key = KeyNamed(noteName);
    engine::Camera* camera = engine::Camera::main.Get();
    if (!key || !camera) return false;
    const engine::Vector3 screen = camera->WorldToScreenPoint(AutoplayLearner::TouchPoint(*key));
    // A key behind the camera or off the screen cannot be touched.
    if (screen.z <= 0 || screen.x < 0 || screen.y < 0 ||
        screen.x >= static_cast<float>(camera->pixelWidth) ||
        screen.y >= static_cast<float>(camera->pixelHeight))
        return false;
    input_.PressTouch(finger, {screen.x, screen.y});
    held_.push_back({finger, noteName});
    return true;
}

bool OnScreenKeyPress::Release(int finger) {
    auto it =
        std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; });
    if (it == held_.end()) return false;
    held_.erase(it);
    input_.ReleaseTouch(finger);
    return true;
}

void OnScreenKeyPress::ReleaseAll() {
    for (const Held& h : held_) input_.ReleaseTouch(h.finger);
    held_.clear();
}

bool OnScreenKeyPress::IsDown(int finger) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& h) { return h.finger == finger; });
}

std::string OnScreenKeyPress::NoteOf(int finger) const {
    for (const Held& h : held_)
        if (h.finger == finger) return h.note;
    return {};
}
