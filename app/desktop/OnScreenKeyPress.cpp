/*
 * Turns a note name and a finger id into a press, and remembers it in held_ until it is lifted.
 * Press goes to RealPianoKeys when an instance exists, and otherwise becomes a touch at the key's
 * projected point. Each Held entry records the route taken, so Lift undoes the press where it was
 * made even if the scene has changed since.
 */
#include "app/desktop/OnScreenKeyPress.h"

#include <algorithm>

#include "app/core/playback/NotefallPlayer.h"
#include "app/jobs/AutoplayLearner.h"
#include "app/play/Key.h"
#include "app/play/KeyboardMaker.h"
#include "app/play/RealPianoKeys.h"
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

std::optional<engine::Vector2> OnScreenKeyPress::ScreenPoint(const Key& key) {
    engine::Camera* camera = engine::Camera::main.Get();
    if (!camera) return std::nullopt;
    const engine::Vector3 screen = camera->WorldToScreenPoint(AutoplayLearner::TouchPoint(key));
    // Depth must be positive, and the far edges are excluded: with a width of 1280, x = 1279.5 is
    // on the screen and x = 1280 is not.
    if (screen.z <= 0 || screen.x < 0 || screen.y < 0 ||
        screen.x >= static_cast<float>(camera->pixelWidth) ||
        screen.y >= static_cast<float>(camera->pixelHeight))
        return std::nullopt;
    return engine::Vector2{screen.x, screen.y};
}

OnScreenKeyPress::KeySet OnScreenKeyPress::KeysOnScreen() {
    KeySet shown;
    KeyboardMaker* maker = KeyboardMaker::instance.Get();
    if (!maker) return shown;
    for (auto* list : {&maker->_whiteKeys, &maker->_blackKeys})
        for (auto& k : *list) {
            if (!k || !ScreenPoint(*k)) continue;
            // The index is checked against the set's size before use, since bitset::set throws
            // when the position is out of range.
            const int index = engine::PianoSampleBank::KeyIndex(k->keyName);
            if (index >= 0 && index < static_cast<int>(shown.size()))
                shown.set(static_cast<size_t>(index));
        }
    return shown;
}

bool OnScreenKeyPress::Press(int finger, const std::string& noteName) {
    // One finger holds at most one entry in held_; Release relies on this, as it removes just the
    // first match.
    if (IsDown(finger)) return false;
    // The real piano is asked first and decides alone: a refusal there does not fall through to a
    // touch, and TakesPresses is not consulted.
    if (RealPianoKeys* heard = RealPianoKeys::instance.Get()) {
        if (!heard->Press(noteName)) return false;
        held_.push_back({finger, noteName, true, heard});
        return true;
    }
    if (!TakesPresses()) return false;
    Key* key = KeyNamed(noteName);
    if (!key) return false;
    const std::optional<engine::Vector2> screen = ScreenPoint(*key);
    if (!screen) return false;
    input_.PressTouch(finger, *screen);
    held_.push_back({finger, noteName, false, nullptr});
    return true;
}

bool OnScreenKeyPress::Release(int finger) {
    auto it =
        std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; });
    if (it == held_.end()) return false;
    // Copied before the erase, which invalidates the iterator.
    const Held held = *it;
    held_.erase(it);
    Lift(held);
    return true;
}

void OnScreenKeyPress::ReleaseAll() {
    std::vector<Held> held;
    // held_ is emptied before the first lift, so IsDown is already false for these fingers while
    // they are being lifted.
    held.swap(held_);
    for (const Held& h : held) Lift(h);
}

void OnScreenKeyPress::Lift(const Held& held) {
    // A press the real piano heard is lifted there, if its scene is still there.
    if (held.onRealPiano) {
        if (RealPianoKeys* heard = held.heard.Get()) heard->Release(held.note);
        return;
    }
    input_.ReleaseTouch(held.finger);
}

void OnScreenKeyPress::KeyboardConnected() {
    if (RealPianoKeys* heard = RealPianoKeys::instance.Get()) heard->KeyboardConnected();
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
