/*
 * Holds the scene references of one key and the calls that restyle them. NotefallKey's constructor
 * fills in the labels, the name and the lane background, while NoteProperties drives the highlight
 * and the fireworks.
 */
#pragma once
// Display component of one falling-notes key: lane background, note label, approach
// highlight and fireworks.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

class KeyProperties : public engine::Component {
public:
    // Index 0 is for two-character names such as "C4", index 1 for the others, such as "C#4";
    // NotefallKey makes the choice.
    std::array<engine::MaterialPtr, 2> listBgColors;
    std::vector<engine::Ref<engine::SceneObject>> listKeyHighlights;
    engine::Ref<engine::SceneObject> noteObject;  // note marker
    std::string noteName;
    engine::Ref<engine::Text> noteTxt;
    engine::Ref<engine::SceneObject> logoClavora;
    engine::Ref<engine::SceneObject> pisteBackground;
    engine::Ref<engine::SceneObject> preLight;
    engine::Ref<engine::Text> noteText;
    engine::Ref<engine::ParticleSystem> particleSystFireworks;
    engine::Ref<engine::ParticleSystem> particleSystBase;
    // Velocity from the latest ChangeHighlightColor call; Scale below is derived from it.
    int vel = 0;
    float Scale = 0;
    // Read when a bar reaches the hit zone: if set, the screen piano fireworks play.
    bool isTouching = false;
    engine::Ref<engine::ParticleSystem> screenparticleSystFireworks;
    engine::Ref<engine::ParticleSystem> screenparticleSystBase;

    static constexpr engine::Color kMiddleCLabel = engine::Color::FromBytes(52, 207, 190);

    void Start() override;

    void HideKeyInfo();
    void HideNoteName();
    void ToggleHighlight(bool val);
    void ChangeHighlightColor(engine::Color HLColor, const engine::Texture2DPtr& HLTexture,
                              engine::Color EmissionColor, engine::Vector2 highlightVelocity, int _noteVelocity);
    void ChangeBgColor(const engine::MaterialPtr& coul);
    void Fire();
    // Deactivates the fireworks object, which Fire activates again.
    void StopFire();
    void screenPianoFireWork();
    void ScreenPianoStopFire();

private:
    engine::Task ColourMiddleC();
};
