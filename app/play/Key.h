#pragma once
// One key of the on-screen piano: pressed, held and released by the touch input, and scored
// against the notes of its name that are in the hit zone.
#include <string>
#include <vector>

#include "app/play/KeyCanvasScript.h"
#include "engine/core/AtomicEvent.h"
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

class NoteProperties;

class Key : public engine::Component {
public:
    engine::Ref<KeyCanvasScript> keyCanvasScript;
    engine::Ref<engine::MeshRenderer> mesh;
    std::vector<engine::Ref<Key>> ChildKeys;
    bool IsFirstkey = false, IslastKey = false;
    std::string keyName;
    bool IsHitZoneEntered = false;
    bool IsKeyPresed = false;
    bool IskeyOnHold = false;
    bool isFingerUp = true;
    bool IsKeyExit = false;
    bool isKeyStayOnHitZone = false;
    engine::Ref<NoteProperties> _currentNotePropertie;
    engine::Vector3 initialStartPosition;
    engine::Ref<NoteProperties> notePropertie;
    bool isInitialScoreGiven = false;

    [[nodiscard]] bool IsBlackKey() const;
    [[nodiscard]] bool IsWhiteKey() const;

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void Setup(const std::string& keyname);
    void AddChild(Key& key);
    [[nodiscard]] std::vector<Key*> GetKeysHitZoneObjects() const;
    void OnTouchDown();
    void OnTouchStay();
    void OnTouchExit();
    void setScore(float value);
    void setTotalScore(float value);

    void HitZoneEnter(NoteProperties& note);
    void HitZoneStay(NoteProperties& note);
    void HitZoneExit(NoteProperties& note);

private:
    void Tilt(engine::Vector3 euler, float duration);
    void RestColour();
    void Detach();

    // Bars of this key in the hit zone whose first-press point is not given yet: one press earns
    // them all (both hands on one key give two bars and one press).
    std::vector<engine::Ref<NoteProperties>> awaitingFirstPress_;
    engine::Tween tilt_;
    engine::Ref<class TouchObj> attachedTo_;
    uint64_t enterToken_ = 0, stayToken_ = 0, exitToken_ = 0;
};
