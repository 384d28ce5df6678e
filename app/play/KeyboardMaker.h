#pragma once
// Builder of the on-screen piano: places the white and black keys, names them, and groups each
// black key with two white keys for touches.
#include <vector>

#include "app/play/Key.h"
#include "app/play/KeyLayer.h"
#include "engine/core/ObjectTemplate.h"

class KeyboardMaker : public engine::Component {
public:
    static inline engine::Ref<KeyboardMaker> instance;

    engine::Ref<engine::Component> dragMove;
    engine::Ref<engine::SceneObject> grid;
    engine::Ref<engine::SceneObject> arCamera;
    engine::Ref<engine::SceneObject> gameManager;  // root of the on-screen keys
    engine::Ref<engine::SceneObject> whiteKeysContainer, blackKeysContainer;
    std::vector<engine::ObjectTemplate> whiteKeyTemplates;  // 10: A, B, C..B, and the top C
    engine::ObjectTemplate blackKeyTemplate;
    engine::Vector3 pos;
    float delta = 2.1f;
    int octave = 0;
    std::vector<float> blackKeyPos;
    bool airPiano = false;
    std::vector<engine::Ref<Key>> _whiteKeys, _blackKeys;
    // Every key placed, for the touch input's ray casts.
    KeyLayer keyLayer;

    void Awake() override;
    void Start() override;
    void SetGridPosition();
    void spawnner();
};
