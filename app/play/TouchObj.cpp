/*
 * Turns the fingers on the screen into key presses while a song is playing. Each frame every touch
 * is cast from the camera onto the keyboard's key layer, and the key it meets, or the keys that
 * key names, get a down, stay or exit call by touch phase. The objects hit are kept for one frame,
 * so a key that is no longer under a finger can be released in the next. Calls about bars in the
 * hit zone are passed straight on as events.
 */
#include "app/play/TouchObj.h"

#include <algorithm>

#include "app/core/notes/NoteProperties.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/play/Key.h"
#include "app/play/KeyboardMaker.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

// Registered when it wakes, so every key finds it when the keys start, whatever the order of
// the components.
void TouchObj::Awake() {
    if (!Instance) Instance = this;
}

void TouchObj::Start() {
    if (!Instance) Instance = this;
    if (_hitText) _hitText->gameObject().SetActive(false);
    _sceneCamera = engine::Runtime::Current().FindObjectOfType<engine::Camera>();
}

void TouchObj::HitZoneEnter(NoteProperties& note) { OnHitZoneEnter.Raise(note); }
void TouchObj::HitZoneStay(NoteProperties& note) { OnHitZoneEStay.Raise(note); }
void TouchObj::HitZoneExit(NoteProperties& note) { OnHitZoneExit.Raise(note); }

void TouchObj::Update() {
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    if (!player || !player->isPlaying) return;
    const int count = engine::Input::touchCount();
    if ((count > 0 && !player->IsSongReachedEnd) || (ISEditor && engine::Input::GetMouseButton(0))) {
        isTouched = true;
        touchOld = touchList;
        // Emptied before the camera and keyboard are checked: if either is missing the loop stops
        // at once, the list stays empty, and the pass below releases the keys of the last frame.
        touchList.clear();
        engine::Camera* cam = engine::Camera::main ? engine::Camera::main.Get() : _sceneCamera.Get();
        // Only the keys can be touched: the cast meets their colliders alone, in their resting
        // shape, not every collider of the physics world.
        KeyboardMaker* keyboard = KeyboardMaker::instance.Get();
        for (const engine::Touch& touch : engine::Input::touches()) {
            if (!cam || !keyboard) break;
            // A skipped finger adds nothing to touchList, so a key it held a frame ago counts as
            // left.
            if (engine::Input::IsPointerOverUI(touch.fingerId)) continue;  // the UI has this finger
            engine::Ray ray = cam->ScreenPointToRay({touch.position.x, touch.position.y, 0});
            hit = keyboard->keyLayer.Raycast(ray, maxDistance, touchInputMask);
            if (!hit) continue;
            engine::SceneObject& object = hit->collider->gameObject();
            currentHitObject = &object;
            touchList.emplace_back(&object);
            Key* key = object.GetComponent<Key>();
            if (!key) {
                ResetKeys();
                continue;
            }
            if (_hitText) _hitText->text = key->keyName;
            std::vector<Key*> targets = key->GetKeysHitZoneObjects();
            // With no keys named for the hit zone, the touched key itself gets the call, so a
            // press is never lost.
            if (targets.empty()) targets.push_back(key);
            for (Key* k : targets) {
                switch (touch.phase) {
                    case engine::TouchPhase::Began:
                    case engine::TouchPhase::Moved: k->OnTouchDown(); break;
                    case engine::TouchPhase::Stationary: k->OnTouchStay(); break;
                    case engine::TouchPhase::Ended:
                    case engine::TouchPhase::Canceled: k->OnTouchExit(); break;
                }
            }
        }
        // A finger that slid off an object (or lifted between frames) releases its key.
        for (const auto& old : touchOld) {
            if (!old) continue;
            // Compared by object: a finger sliding from key A to key B leaves A in touchOld and
            // only B in touchList, so A is released.
            bool still = std::any_of(touchList.begin(), touchList.end(),
                                     [&](const engine::Ref<engine::SceneObject>& r) { return r.Get() == old.Get(); });
            if (!still)
                if (Key* k = old->GetComponent<Key>()) k->OnTouchExit();
        }
    } else if (count == 0) {
        ResetKeys();
    }
}

void TouchObj::ResetKeys() {
    isTouched = false;
    KeyboardMaker* maker = KeyboardMaker::instance.Get();
    if (!maker) return;
    // The held keys are collected first, so both key lists have been walked before the first
    // OnTouchExit runs.
    std::vector<Key*> down;
    for (auto& k : maker->_whiteKeys)
        if (k && !k->isFingerUp) down.push_back(k.Get());
    for (auto& k : maker->_blackKeys)
        if (k && !k->isFingerUp) down.push_back(k.Get());
    for (Key* k : down) k->OnTouchExit();
}
