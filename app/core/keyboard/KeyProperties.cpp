/*
 * Applies the look of one key to its scene objects, skipping references that are null. Start turns
 * the extra highlights off and tints the middle C label. After that the key is driven from
 * outside: NoteProperties first calls ChangeHighlightColor, which colours the highlight and both
 * particle systems and sizes the fireworks, then shows the highlight, and starts or stops the
 * fireworks as bars cross the hit zone.
 */
#include "app/core/keyboard/KeyProperties.h"

#include "app/core/session/GameManager.h"
#include "engine/render/MeshRenderer.h"

using engine::Ref;
using engine::SceneObject;

namespace {

void SetActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

engine::MeshRenderer* RendererOf(const Ref<SceneObject>& o) {
    return o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

void KeyProperties::Start() {
    for (auto& h : listKeyHighlights) SetActive(h, false);
    StartTask(ColourMiddleC());
}

engine::Task KeyProperties::ColourMiddleC() {
    // Gives an empty label one frame to receive its text; it is not checked again after that, so a
    // label filled later stays untinted.
    if (noteText && noteText->text.empty()) co_await engine::NextFrame();
    if (noteText && noteText->text == "C4") noteText->color = kMiddleCLabel;
}

void KeyProperties::HideKeyInfo() {
    for (auto& h : listKeyHighlights) SetActive(h, false);
    if (noteText) {
        auto& t = noteText->transform();
        bool sharp = noteText->text.find('#') != std::string::npos;
        // A sharp such as "C#4" gets an x scale of 0.8, a natural such as "C4" 0.6; z keeps its
        // value.
        t.localScale = {sharp ? 0.8f : 0.6f, 1.8f, t.localScale.z};
        GameManager* gm = GameManager::Instance();
        if (gm && gm->gameMode == GameMode::ScreenPiano) noteText->gameObject().SetActive(false);
    }
    SetActive(logoClavora, false);
}

void KeyProperties::HideNoteName() {
    if (noteText) noteText->gameObject().SetActive(false);
    SetActive(logoClavora, false);
}

void KeyProperties::ToggleHighlight(bool val) { SetActive(preLight, val); }

// The emission argument is ignored: the fireworks' emission takes HLColor as well.
void KeyProperties::ChangeHighlightColor(engine::Color HLColor, const engine::Texture2DPtr& HLTexture,
                                         engine::Color /*EmissionColor*/, engine::Vector2 highlightVelocity,
                                         int _noteVelocity) {
    if (auto* r = RendererOf(preLight); r && r->material()) {
        auto& m = *r->material();
        m.SetColor("Base_Color", HLColor);
        m.SetTexture("Texture", HLTexture);
        m.SetTexture("Texture2D_829e90a150df4aa39309c04966914fb4", HLTexture);
        m.SetVector("BW_Intensity", {highlightVelocity.x, highlightVelocity.y, 0, 0});
    }
    vel = _noteVelocity;
    // Maps velocity 0 to 127 onto a scale of 0.1 to 0.3; 127 gives (1 * 2 + 1) / 10 = 0.3. Values
    // outside that range are not clamped.
    Scale = ((static_cast<float>(_noteVelocity) / 127.0f) * 2.0f + 1.0f) / 10.0f;
    if (particleSystFireworks) {
        particleSystFireworks->transform().localScale = {Scale, Scale, Scale * 0.5f};
        if (auto* r = particleSystFireworks->GetComponent<engine::MeshRenderer>()) {
            for (auto& m : r->materials) {
                if (!m) continue;
                m->SetColor("_Color", HLColor);
                m->SetColor("_EmissionColor", HLColor);
            }
        }
        particleSystFireworks->startColor = HLColor;
    }
    if (particleSystBase) particleSystBase->startColor = HLColor.Opaque();
}

void KeyProperties::ChangeBgColor(const engine::MaterialPtr& coul) {
    if (!pisteBackground || !coul) return;
    if (auto* r = pisteBackground->GetComponent<engine::MeshRenderer>()) r->SetMaterial(coul);
    // The tag follows the material's name, so renaming a background material changes the tag too.
    // It is set even when the object has no renderer.
    pisteBackground->tag = "BG" + coul->name;
}

void KeyProperties::Fire() {
    if (!particleSystFireworks) return;
    // StopFire deactivates this object, so it has to be active again before Play.
    particleSystFireworks->gameObject().SetActive(true);
    particleSystFireworks->Play();
    if (particleSystBase) particleSystBase->Play();
}

void KeyProperties::StopFire() {
    if (particleSystFireworks) particleSystFireworks->gameObject().SetActive(false);
}

void KeyProperties::screenPianoFireWork() {
    if (!screenparticleSystFireworks) return;
    auto& t = screenparticleSystFireworks->transform();
    // Pins only the depth; x and y stay where the scene put them.
    t.localPosition = {t.localPosition.x, t.localPosition.y, 0.08f};
    screenparticleSystFireworks->gameObject().SetActive(true);
    screenparticleSystFireworks->Play();
    if (screenparticleSystBase) screenparticleSystBase->Play();
}

void KeyProperties::ScreenPianoStopFire() {
    if (screenparticleSystFireworks) screenparticleSystFireworks->gameObject().SetActive(false);
}
