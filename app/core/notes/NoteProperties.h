#pragma once
// Component of one falling bar: shows and hides it, lights its key's approach highlight,
// sounds its note and reports it to the touch input as it meets the three zones.
#include <string>

#include "app/core/song/MidiNote.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

class NoteMeshProperties;
class KeyProperties;

class NoteProperties : public engine::Component {
public:
    MidiNote midiNote;
    int32_t noteNumber = 0;
    std::string KeyName;
    int32_t noteVelocity = 0;
    engine::Ref<NoteMeshProperties> noteMesh;
    bool muteNote = false;
    engine::MaterialPtr coul;
    engine::Color highLightColor;
    engine::Color emissionColor;
    engine::Texture2DPtr highLightTexture;
    engine::Vector2 highlightVelocity;

    // The mesh object is active and its renderer enabled.
    [[nodiscard]] bool isNoteMeshVisible() const;
    [[nodiscard]] engine::SceneObject* MeshObject() const;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void ToggleNote(bool val);
    void ToggleMeshObject(bool val);
    void SetColor(const engine::MaterialPtr& material);
    void PlayMyNote();
    void StopMyNote();
    void GenerateNoteMesh();

private:
    [[nodiscard]] KeyProperties* Key() const;
    void NearReaction();
    void HitReaction();
};
