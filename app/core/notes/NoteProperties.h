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
    // The note was started ahead of the hit zone at the sample its bar reaches the keyboard
    // line; the hit reaction does not start it again.
    bool soundScheduled = false;
    // Local z of the bar's near end in double precision (where its note starts).
    double nearEnd = 0;
    // Shortest bar: a note shorter than the gap between repeated bars still has its near end
    // where the note starts.
    static constexpr float kMinBarLength = 0.001f;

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
    // Whether the hit reaction would sound the note now.
    [[nodiscard]] bool WillSound() const;
    // Starts the note at the simulated moment its bar reaches the keyboard line (within the
    // coming physics step); CancelMyNote takes it back while it is not heard yet.
    void ScheduleMyNote(double moment);
    // True when the start was taken back (or none was made), false when it is already heard.
    bool CancelMyNote();
    [[nodiscard]] uint32_t SoundTag() const { return static_cast<uint32_t>(noteNumber) + 1; }
    void StopMyNote();
    void GenerateNoteMesh();

private:
    [[nodiscard]] KeyProperties* Key() const;
    void NearReaction();
    void HitReaction();
};
