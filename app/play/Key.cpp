#include "app/play/Key.h"

#include <algorithm>
#include <cmath>

#include "app/content/ProjectConstants.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/notes/NoteProperties.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/TouchObj.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "sdk/device/Vibration.h"

namespace {

bool Matches(const NoteProperties& note, const std::string& keyName) { return note.KeyName == keyName; }

// The falling-notes keys of this name (normally one).
template <class F>
void ForFallingKeys(const std::string& name, F&& fn) {
    NotefallController* ctl = NotefallController::instance.Get();
    if (!ctl) return;
    for (NotefallKey* k : ctl->sortedKeyList)
        if (k->note == name && k->keyProps) fn(*k->keyProps);
}

}  // namespace

bool Key::IsBlackKey() const { return gameObject().CompareTag(ProjectConstants::TAG_BLACK_KEY); }
bool Key::IsWhiteKey() const { return gameObject().CompareTag(ProjectConstants::TAG_WHITE_KEY); }

void Key::Start() {
    if (!mesh) mesh = gameObject().GetComponentInChildren<engine::MeshRenderer>();
    Detach();  // never attached twice
    if (TouchObj* touch = TouchObj::Instance.Get()) {
        attachedTo_ = touch;
        enterToken_ = touch->OnHitZoneEnter.Attach([this](NoteProperties& n) { HitZoneEnter(n); });
        stayToken_ = touch->OnHitZoneEStay.Attach([this](NoteProperties& n) { HitZoneStay(n); });
        exitToken_ = touch->OnHitZoneExit.Attach([this](NoteProperties& n) { HitZoneExit(n); });
    }
}

void Key::Detach() {
    if (TouchObj* touch = attachedTo_.Get()) {
        touch->OnHitZoneEnter.Detach(enterToken_);
        touch->OnHitZoneEStay.Detach(stayToken_);
        touch->OnHitZoneExit.Detach(exitToken_);
    }
    attachedTo_.Reset();
}

void Key::OnDestroy() { Detach(); }

void Key::Setup(const std::string& keyname) {
    keyName = keyname;
    if (keyCanvasScript) keyCanvasScript->SetUp(keyname);
    ChildKeys.emplace_back(this);
}

void Key::AddChild(Key& key) { ChildKeys.emplace_back(&key); }

std::vector<Key*> Key::GetKeysHitZoneObjects() const {
    std::vector<Key*> out;
    for (const auto& k : ChildKeys)
        if (k && k->IsHitZoneEntered) out.push_back(k.Get());
    return out;
}

void Key::Tilt(engine::Vector3 euler, float duration) {
    tilt_.Kill();
    tilt_ = engine::DOLocalRotate(transform(), euler, duration);
}

void Key::RestColour() {
    if (mesh && mesh->material())
        mesh->material()->SetColor("_color", IsBlackKey() ? engine::Color::Black() : engine::Color::White());
}

void Key::OnTouchDown() {
    ForFallingKeys(keyName, [](KeyProperties& k) { k.screenPianoFireWork(); });
    if (!isFingerUp) return;
    isFingerUp = false;
    Tilt({5, 0, 0}, 0.025f);
    IsKeyPresed = true;
    sdk::Vibration::Current().Vibrate(125);
    if (mesh && mesh->material() && NotefallController::instance)
        mesh->material()->SetColor("_color", NotefallController::instance->keyPressColour);
    if (NotefallAudio::instance) NotefallAudio::instance->Play(keyName, 95);
    // First-press point: a fresh press while this key's note is in the hit zone; it earns the
    // point of every bar of this key in the zone that has not had its point.
    if (IsKeyPresed && IsHitZoneEntered && !IsKeyExit && !isInitialScoreGiven) {
        NotefallController* ctl = NotefallController::instance.Get();
        if (ctl && ctl->notefallContainer) initialStartPosition = ctl->notefallContainer->transform().localPosition;
        size_t bars = 0;
        for (const auto& bar : awaitingFirstPress_)
            if (bar) ++bars;
        awaitingFirstPress_.clear();
        setScore(static_cast<float>(std::max<size_t>(bars, 1)));
        isInitialScoreGiven = true;
    }
}

void Key::OnTouchStay() {
    if (IsKeyPresed) IskeyOnHold = true;
}

void Key::OnTouchExit() {
    IsKeyPresed = false;
    IskeyOnHold = false;
    isFingerUp = true;
    Tilt({0, 0, 0}, 0.05f);
    ForFallingKeys(keyName, [](KeyProperties& k) { k.ScreenPianoStopFire(); });
    RestColour();
}

void Key::FixedUpdate() {
    // Return to rest when no finger is on the screen.
    if (engine::Input::touchCount() == 0 && std::fabs(transform().localRotation.x) > 1e-6f) {
        Tilt({0, 0, 0}, 0.075f);
        RestColour();
    }
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    if (!player || !player->isPlaying || !IsHitZoneEntered) return;
    const float dt = engine::Time::fixedDeltaTime;
    NoteProperties* note = notePropertie.Get();
    const bool live = note && !IsKeyExit && isKeyStayOnHitZone && note->isNoteMeshVisible();
    if (live && IsKeyPresed && IskeyOnHold) setScore(dt * 2.5f * player->speed);
    if (live) setTotalScore(dt * 2.5f);
}

void Key::setScore(float value) {
    if (ScreenPiano_ScoreManager::Instance) ScreenPiano_ScoreManager::Instance->SetScore(value);
}

void Key::setTotalScore(float value) {
    if (ScreenPiano_ScoreManager::Instance) ScreenPiano_ScoreManager::Instance->SetTotalScore(value);
}

void Key::HitZoneEnter(NoteProperties& note) {
    if (!Matches(note, keyName)) return;
    setTotalScore(1);
    isInitialScoreGiven = false;
    notePropertie = &note;
    _currentNotePropertie = &note;
    IsKeyExit = false;
    IsHitZoneEntered = true;
    // The stay flag belongs to the bar before: its exit may come in this same step and, no
    // longer the key's note, be ignored. The new bar sets the flag with its own stay reports.
    isKeyStayOnHitZone = false;
    awaitingFirstPress_.emplace_back(&note);
}

void Key::HitZoneStay(NoteProperties& note) {
    if (!Matches(note, keyName)) {
        isKeyStayOnHitZone = false;
        return;
    }
    if (ScreenPiano_ScoreManager::Instance) ScreenPiano_ScoreManager::Instance->currentNoteLength = note.midiNote.Length;
    isKeyStayOnHitZone = true;
}

void Key::HitZoneExit(NoteProperties& note) {
    if (!Matches(note, keyName)) return;
    std::erase_if(awaitingFirstPress_, [&](const engine::Ref<NoteProperties>& bar) { return !bar || bar.Get() == &note; });
    // A bar of this key that is no longer the key's current note (a repeated note entered
    // before it left) must not wipe the state of the note that followed it.
    if (notePropertie && notePropertie.Get() != &note) return;
    notePropertie.Reset();
    isInitialScoreGiven = false;
    IsHitZoneEntered = false;
    IskeyOnHold = false;
    isKeyStayOnHitZone = false;
    IsKeyExit = true;
    _currentNotePropertie.Reset();
    awaitingFirstPress_.clear();
}
