#pragma once
// Touch input of the on-screen piano: finds the key under every finger each frame and presses,
// holds and releases it; relays the hit-zone reports of the bars to the keys.
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/AtomicEvent.h"
#include "engine/core/Component.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

class NoteProperties;

class TouchObj : public engine::Component {
public:
    static inline engine::Ref<TouchObj> Instance;
    // Development flag of the remote-configuration client: the mouse may stand in for a touch.
    static inline bool ISEditor = false;

    engine::Ref<engine::Text> _hitText;
    engine::Ref<engine::SceneObject> currentHitObject;
    float maxDistance = std::numeric_limits<float>::infinity();
    engine::AtomicEvent<NoteProperties&> OnHitZoneEnter, OnHitZoneExit, OnHitZoneEStay;
    int touchInputMask = ~0;
    std::vector<engine::Ref<engine::SceneObject>> touchList;
    std::vector<engine::Ref<engine::SceneObject>> touchOld;
    std::optional<engine::RaycastHit> hit;
    engine::Ref<engine::Camera> _sceneCamera;
    bool isTouched = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void HitZoneEnter(NoteProperties& note);
    void HitZoneStay(NoteProperties& note);
    void HitZoneExit(NoteProperties& note);
    void ResetKeys();
};
