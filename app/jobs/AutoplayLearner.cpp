#include "app/jobs/AutoplayLearner.h"

#include "app/core/notes/NoteProperties.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/play/Key.h"
#include "app/play/KeyboardMaker.h"
#include "app/play/TouchObj.h"
#include "engine/input/InputSystem.h"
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
    if (!key.IsBlackKey()) {
        local.z = box->center.z + box->size.z * 0.35f;
        // Towards the side that faces the middle of the view: when the pressed key tilts down,
        // the line of sight through the finger then still meets this key, not its neighbour.
        engine::Camera* cam = engine::Camera::main.Get();
        if (cam) {
            const engine::Vector3 plus = key.transform().TransformPoint({local.x + 1, local.y, local.z});
            const engine::Vector3 here = key.transform().TransformPoint(local);
            const float towardsCentre = cam->WorldToScreenPoint(here).x < cam->pixelWidth / 2.0f ? 1.0f : -1.0f;
            const float screenSign = cam->WorldToScreenPoint(plus).x > cam->WorldToScreenPoint(here).x ? 1.0f : -1.0f;
            local.x += towardsCentre * screenSign * box->size.x * 0.3f;
        }
    }
    return key.transform().TransformPoint(local);
}

void AutoplayLearner::Enter(NoteProperties& note) {
    ++notesSeen_;
    if (mode == Mode::Sloppy && notesSeen_ % 3 == 0) return;
    Key* key = OnScreenKey(note.KeyName);
    engine::Camera* cam = engine::Camera::main.Get();
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!key || !cam || !input) return;
    const engine::Vector3 screen = cam->WorldToScreenPoint(TouchPoint(*key));
    const int finger = nextFinger_++;
    fingers_[&note] = finger;
    input->PressTouch(finger, {screen.x, screen.y});
    ++presses;
    if (mode == Mode::Sloppy) {
        const float speed = NotefallPlayer::instance ? std::max(0.1f, NotefallPlayer::instance->speed) : 1.0f;
        Invoke("lift", [this, finger] { Lift(finger); }, note.midiNote.Length * 0.4 / speed);
    }
}

void AutoplayLearner::Exit(NoteProperties& note) {
    auto it = fingers_.find(&note);
    if (it == fingers_.end()) return;
    Lift(it->second);
    fingers_.erase(it);
}

void AutoplayLearner::Lift(int finger) {
    if (engine::InputSystem* input = engine::InputSystem::Current()) input->ReleaseTouch(finger);
}
