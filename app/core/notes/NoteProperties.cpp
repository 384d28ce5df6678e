/*
 * Lets one falling bar react to the player's three zones. The visible zone switches its renderer
 * on, the near zone colours and shows the key's highlight, and the hit zone sounds the note, fires
 * the key and may set the tempo. The near and hit reactions need a visible mesh, so they depend on
 * the visible zone coming first. A sound can also be booked ahead with ScheduleMyNote;
 * soundScheduled then keeps the hit from playing it twice.
 */
#include "app/core/notes/NoteProperties.h"

#include "app/content/JoystickConfigs.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/keyboard/KeyProperties.h"
#include "app/core/notes/NoteMeshProperties.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/play/TouchObj.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Compares addresses, so a zone that is not set matches no collider.
bool IsZone(const engine::Ref<engine::Collider>& zone, const engine::Collider& other) {
    return zone.Get() == &other;
}

GameMode CurrentGameMode() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->gameMode : GameMode::Idle;
}

bool RealPianoType() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->pianoType == PianoType::RealPiano;
}

}  // namespace

engine::SceneObject* NoteProperties::MeshObject() const {
    engine::Transform* child = transform().GetChild(2);
    return child ? &child->gameObject() : nullptr;
}

// Two switches must both be on: the mesh object, set by ToggleMeshObject, and its renderer, set by
// ToggleNote.
bool NoteProperties::isNoteMeshVisible() const {
    engine::SceneObject* mesh = MeshObject();
    if (!mesh || !mesh->activeInHierarchy()) return false;
    auto* r = mesh->GetComponent<engine::MeshRenderer>();
    return r && r->enabled();
}

// Looks the key up by note name. Null covers a missing controller, an unknown note and a key
// without a display component, so callers have to check.
KeyProperties* NoteProperties::Key() const {
    NotefallController* ctl = NotefallController::instance.Get();
    if (!ctl) return nullptr;
    auto it = ctl->dicoKeys.find(midiNote.Note);
    return it == ctl->dicoKeys.end() ? nullptr : it->second->keyProps;
}

void NoteProperties::Start() {
    KeyName = midiNote.Note;
    ToggleNote(false);  // invisible until it enters the visible zone
}

void NoteProperties::OnTriggerEnter(engine::Collider& other) {
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    if (!player) return;
    if (IsZone(player->visibleZone, other)) ToggleNote(true);
    if (IsZone(player->nearZone, other)) NearReaction();
    if (IsZone(player->hitZone, other)) {
        if (TouchObj::Instance && isNoteMeshVisible()) TouchObj::Instance->HitZoneEnter(*this);
        HitReaction();
    }
}

void NoteProperties::OnTriggerStay(engine::Collider& other) {
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    if (!player) return;
    // Repeated while the bar stays, so the highlight comes back if another bar on the same key
    // turned it off by leaving.
    if (IsZone(player->nearZone, other)) NearReaction();
    if (IsZone(player->hitZone, other)) {
        if (TouchObj::Instance && isNoteMeshVisible()) TouchObj::Instance->HitZoneStay(*this);
        // Goes by pianoType, whereas HitReaction goes by gameMode.
        if (isNoteMeshVisible() && RealPianoType())
            if (KeyProperties* key = Key()) key->Fire();
    }
}

void NoteProperties::OnTriggerExit(engine::Collider& other) {
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    if (!player) return;
    if (IsZone(player->nearZone, other))
        if (KeyProperties* key = Key()) key->ToggleHighlight(false);
    if (IsZone(player->hitZone, other)) {
        // Leaving is handled even for a bar that is now hidden, so touch and fireworks state set
        // while it was visible is still cleared.
        if (TouchObj::Instance) TouchObj::Instance->HitZoneExit(*this);
        if (KeyProperties* key = Key()) key->StopFire();
    }
    // With other piano types the bar keeps its renderer on and its note is not stopped here.
    if (IsZone(player->visibleZone, other) && RealPianoType()) {
        StopMyNote();
        ToggleNote(false);
    }
}

void NoteProperties::NearReaction() {
    if (!isNoteMeshVisible()) return;
    KeyProperties* key = Key();
    if (!key) return;
    // Colour comes before showing, so the highlight does not appear with the previous bar's look.
    key->ChangeHighlightColor(highLightColor, highLightTexture, emissionColor, highlightVelocity, noteVelocity);
    key->ToggleHighlight(true);
}

void NoteProperties::HitReaction() {
    if (!isNoteMeshVisible()) return;
    KeyProperties* key = Key();
    if (key) {
        key->ToggleHighlight(false);
        if (CurrentGameMode() == GameMode::RealPiano) key->Fire();
        if (key->isTouching) key->screenPianoFireWork();
    }
    // Bars on channel 2 carry the tempo; those on other channels leave the player's tempo alone.
    if (midiNote.Channel == 2) {
        NotefallPlayer* player = NotefallPlayer::instance.Get();
        // A tempo that is no positive number would freeze the clock: keep the one in use.
        if (player && midiNote.Tempo > 0 && std::isfinite(midiNote.Tempo)) {
            player->tempo = static_cast<float>(midiNote.Tempo);
            engine::Log::Info("tempo : " + std::to_string(player->tempo));
        } else if (player) {
            engine::Log::Warning("note " + std::to_string(noteNumber) + " has no usable tempo; tempo kept");
        }
    }
    // A scheduled note already has its sound booked, so playing it here would sound it twice.
    if (!muteNote && !soundScheduled) PlayMyNote();
}

// Switches only the renderer and leaves the object active, so ColliderContainer still counts the
// bar.
void NoteProperties::ToggleNote(bool val) {
    if (engine::SceneObject* mesh = MeshObject())
        if (auto* r = mesh->GetComponent<engine::MeshRenderer>()) r->SetEnabled(val);
}

// Switches the whole mesh object; once it is off, ColliderContainer drops the bar on its next
// Update.
void NoteProperties::ToggleMeshObject(bool val) {
    if (engine::SceneObject* mesh = MeshObject()) mesh->SetActive(val);
}

void NoteProperties::SetColor(const engine::MaterialPtr& material) {
    if (engine::SceneObject* mesh = MeshObject())
        if (auto* r = mesh->GetComponent<engine::MeshRenderer>()) r->SetMaterial(material);
}

bool NoteProperties::WillSound() const { return !muteNote && isNoteMeshVisible(); }

namespace {

void RaiseSounded(int noteNumber, double at) {
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    if (!player) return;
    // The loop runs over the player's own collection, so a listener must not add or remove
    // listeners during the call.
    for (auto& listener : player->onBarSounded)
        if (listener) listener(noteNumber, at);
}

}  // namespace

void NoteProperties::PlayMyNote() {
    NotefallAudio* audio = NotefallAudio::instance.Get();
    if (!audio) return;
    // Passes -1 where ScheduleMyNote passes a moment; listeners are given the current audio time
    // instead.
    audio->PlayAt(midiNote.Note, static_cast<float>(midiNote.Velocity), -1, SoundTag());
    if (!audio->isMute) RaiseSounded(noteNumber, engine::AudioSystem::Now());
}

void NoteProperties::ScheduleMyNote(double moment) {
    NotefallAudio* audio = NotefallAudio::instance.Get();
    if (!audio) return;
    // Set even when the audio is muted, so the hit does not play the note again. Without an audio
    // object it stays false and the hit path remains open.
    soundScheduled = true;
    audio->PlayAt(midiNote.Note, static_cast<float>(midiNote.Velocity), moment, SoundTag());
    if (!audio->isMute) RaiseSounded(noteNumber, moment);
}

// True means no booking is left, including when none was made. False means the audio did not
// cancel it; the flag then stays set, so the hit still does not play the note a second time.
bool NoteProperties::CancelMyNote() {
    if (!soundScheduled) return true;
    NotefallAudio* audio = NotefallAudio::instance.Get();
    if (audio && !audio->CancelScheduled(midiNote.Note, SoundTag())) return false;
    soundScheduled = false;
    return true;
}

// Stops by note name without the tag, so it is not limited to this bar's own sound.
void NoteProperties::StopMyNote() {
    if (RealPianoType() && NotefallAudio::instance) NotefallAudio::instance->StopNote(midiNote.Note);
}

void NoteProperties::GenerateNoteMesh() {
    NotefallController* ctl = NotefallController::instance.Get();
    float gx = ctl && ctl->grid ? ctl->grid->transform().localScale.x : 1.0f;
    float sf = JoystickConfigs::stretchFactor;
    // With gx 2 and a Length * Tempo / sf of 0.05, the bar is 0.1 - 0.009 = 0.091 long. A product
    // of 0.005 would give -0.004 and is raised to kMinBarLength below, as is NaN, because the test
    // is negated.
    float length = gx * (midiNote.Length * static_cast<float>(midiNote.Tempo) / sf) - 0.009f;
    // A note shorter than the gap would give a bar reaching out in front of its start, heard
    // early.
    if (!(length >= kMinBarLength)) length = kMinBarLength;
    // Also refits the bar's trigger along z, so the length decides when the bar leaves each zone.
    if (noteMesh) noteMesh->CreateShape(length);
    noteVelocity = midiNote.Velocity;
}
