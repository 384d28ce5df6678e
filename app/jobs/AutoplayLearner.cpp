#include "app/jobs/AutoplayLearner.h"

#include "app/core/notes/NoteProperties.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/play/Key.h"
#include "app/play/KeyboardMaker.h"
#include "app/play/TouchObj.h"
#include "engine/input/InputSystem.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

bool AutoplayLearner::ParseMode(const std::string& text, Mode& out) {
    if (text == "perfect" || text.empty()) out = Mode::Perfect;
    else if (text == "sloppy") out = Mode::Sloppy;
    else if (text == "none") out = Mode::None;
    else return false;
    return true;
}

void AutoplayLearner::Start() {
    if (mode == Mode::None || !TouchObj::Instance) return;
    enterToken_ = TouchObj::Instance->OnHitZoneEnter.Attach([this](NoteProperties& n) { Enter(n); });
    exitToken_ = TouchObj::Instance->OnHitZoneExit.Attach([this](NoteProperties& n) { Exit(n); });
}

void AutoplayLearner::OnDestroy() {
    if (!TouchObj::Instance) return;
    TouchObj::Instance->OnHitZoneEnter.Detach(enterToken_);
    TouchObj::Instance->OnHitZoneExit.Detach(exitToken_);
}

Key* AutoplayLearner::OnScreenKey(const std::string& name) {
    KeyboardMaker* maker = KeyboardMaker::instance.Get();
    if (!maker) return nullptr;
    for (auto* list : {&maker->_whiteKeys, &maker->_blackKeys})
        for (auto& k : *list)
            if (k && k->keyName == name) return k.Get();
    for (engine::Transform* c : maker->whiteKeysContainer ? maker->whiteKeysContainer->transform().children()
                                                          : std::vector<engine::Transform*>{})
        if (Key* k = c->gameObject().GetComponent<Key>(); k && k->keyName == name) return k;
    return nullptr;
}

engine::Vector3 AutoplayLearner::TouchPoint(const Key& key) {
    engine::Vector3 target = key.transform().position();
    auto* box = key.GetComponent<engine::BoxCollider>();
    if (!box) return target;
    engine::Vector3 local = box->center;
    local.y = box->center.y + box->size.y * 0.5f;
    if (!key.IsBlackKey()) local.z = box->center.z + box->size.z * 0.35f;
    // On the key at rest: a press tilts the key as it is drawn, but touches meet its resting
    // shape, so a finger struck again on a tilted key lands where the first one did.
    const engine::Transform& t = key.transform();
    const engine::Vector3 rest = t.localPosition + engine::Vector3::Scale(t.localScale, local);
    return t.parent() ? t.parent()->TransformPoint(rest) : rest;
}

void AutoplayLearner::Enter(NoteProperties& note) {
    ++notesSeen_;
    if (mode == Mode::Sloppy && notesSeen_ % 3 == 0) return;
    Key* key = OnScreenKey(note.KeyName);
    engine::Camera* cam = engine::Camera::main.Get();
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!key || !cam || !input) return;
    KeyFinger& k = keys_[note.KeyName];
    k.bars.push_back(&note);
    // Bars that enter in the frame of the strike are played by it: the touch has not been seen
    // yet, and lifting it now would only show next frame, under the new finger.
    if (k.finger != 0 && k.struckInFrame == engine::Time::frameCount) return;
    // Striking again: the old finger lifts and a new one lands in the same frame; the lift is
    // reported first, so the key is released and pressed afresh.
    if (k.finger != 0) input->ReleaseTouch(k.finger);
    const engine::Vector3 screen = cam->WorldToScreenPoint(TouchPoint(*key));
    const int finger = nextFinger_++;
    k.finger = finger;
    k.struckInFrame = engine::Time::frameCount;
    input->PressTouch(finger, {screen.x, screen.y});
    ++presses;
    if (mode == Mode::Sloppy) {
        const float speed = NotefallPlayer::instance ? std::max(0.1f, NotefallPlayer::instance->speed) : 1.0f;
        Invoke("lift", [this, name = note.KeyName, finger] { Lift(name, finger); }, note.midiNote.Length * 0.4 / speed);
    }
}

void AutoplayLearner::Exit(NoteProperties& note) {
    auto it = keys_.find(note.KeyName);
    if (it == keys_.end()) return;
    std::erase(it->second.bars, &note);
    if (!it->second.bars.empty()) return;
    if (it->second.finger != 0) Lift(it->first, it->second.finger);
    keys_.erase(it);
}

void AutoplayLearner::Lift(const std::string& keyName, int finger) {
    auto it = keys_.find(keyName);
    if (it == keys_.end() || it->second.finger != finger) return;  // struck again since, or gone
    it->second.finger = 0;
    if (engine::InputSystem* input = engine::InputSystem::Current()) input->ReleaseTouch(finger);
}
