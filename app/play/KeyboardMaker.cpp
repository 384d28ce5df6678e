/*
 * Builds the piano in one pass: white keys from left-over position state in pos, then black keys
 * from a table of offsets, then the touch groups that link them. Placed keys go both into the
 * white or black list and into keyLayer, which the touch ray casts use. The grouping comes last
 * because it searches the finished white list by name. Placement of the root object is separate
 * and may run delayed through SetGridPosition.
 */
#include "app/play/KeyboardMaker.h"

#include <algorithm>

#include "app/play/KeysName.h"
#include "engine/log/Log.h"

void KeyboardMaker::Awake() {
    // The first instance to wake keeps the slot while it is alive.
    if (!instance) instance = this;
}

void KeyboardMaker::Start() {
    if (dragMove) dragMove->SetEnabled(false);
    if (grid && arCamera) grid->transform().SetParent(&arCamera->transform(), true);
    Invoke("SetGridPosition", [this] { SetGridPosition(); }, 0.1);
}

void KeyboardMaker::SetGridPosition() {
    if (grid) {
        auto& t = grid->transform();
        t.SetLocalEulerAngles({-33, 0, 0});
        t.localPosition = {t.position().x, 0.01f, 0.37f};
    }
    if (gameManager) {
        auto& g = gameManager->transform();
        g.localScale = {0.01125f, 0.01125f, 0.01125f};
        g.localPosition = {-0.5437f, -0.0137f, 0};
        g.SetLocalEulerAngles({0, 180, 0});
    }
}

void KeyboardMaker::spawnner() {
    _whiteKeys.clear();
    _blackKeys.clear();
    keyLayer.Clear();
    KeysName* names = KeysName::instance.Get();
    // Ten templates are needed because indices 0 to 9 are used below. The lists are already
    // cleared here, so a failed call leaves them empty.
    if (!names || whiteKeyTemplates.size() < 10 || !blackKeyTemplate) {
        engine::Log::Error("KeyboardMaker : key templates or key names missing");
        return;
    }
    engine::Transform* whites = whiteKeysContainer ? &whiteKeysContainer->transform() : nullptr;
    engine::Transform* blacks = blackKeysContainer ? &blackKeysContainer->transform() : nullptr;
    size_t n = 0;
    auto place = [&](size_t templateIndex, bool listed) {
        engine::SceneObject& o = whiteKeyTemplates[templateIndex](whites);
        o.transform().localPosition = pos;
        // Keys advance towards negative x, and the root's half turn about y reverses that
        // direction. With delta 2.1 the third key sits 4.2 below the starting x.
        pos.x -= delta;
        Key* key = o.GetComponent<Key>();
        // The index n advances even for an object without a Key component, so later names stay
        // aligned; past the end of the table the name is empty.
        const std::string name = n < names->whiteKeyName.size() ? names->whiteKeyName[n] : std::string();
        ++n;
        // The top key is named like the others so that it plays its note too.
        if (key) {
            key->Setup(name);
            keyLayer.Add(*key);
        }
        o.name = name;
        if (listed && key) {
            if (_whiteKeys.empty()) key->IsFirstkey = true;
            _whiteKeys.emplace_back(key);
        }
    };
    // With octave starting at 0, this places 9 keys, the loop below adds 6 rounds of 7, and the
    // top key makes 52.
    for (size_t i = 0; i <= 8; ++i) place(i, true);
    ++octave;
    while (octave < 7) {
        for (size_t i = 2; i <= 8; ++i) place(i, true);
        ++octave;
    }
    // The top key is listed as well, so that releasing all keys also releases it.
    place(9, true);
    for (size_t m = 0; m < blackKeyPos.size(); ++m) {
        engine::SceneObject& o = blackKeyTemplate(blacks);
        // The offset is negated to follow the same direction as the white keys.
        o.transform().localPosition = {-blackKeyPos[m], 0.1f, 0.02f};
        const std::string name = m < names->blackKeyName.size() ? names->blackKeyName[m] : std::string();
        if (Key* key = o.GetComponent<Key>()) {
            key->Setup(name);
            keyLayer.Add(*key);
            _blackKeys.emplace_back(key);
        }
        o.name = name;
    }
    if (airPiano) {
        Invoke("SetGridPosition", [this] { SetGridPosition(); }, 0.1);
    } else if (gameManager) {
        // On this path the root is placed at once, with offsets slightly different from those in
        // SetGridPosition, and the grid is left alone.
        auto& g = gameManager->transform();
        g.localScale = {0.01125f, 0.01125f, 0.01125f};
        g.localPosition = {-0.5433f, -0.0135f, 0};
        g.SetLocalEulerAngles({0, 180, 0});
    }
    engine::Log::Info("_blackKeys count: " + std::to_string(_blackKeys.size()));
    engine::Log::Info("_whiteKeys count: " + std::to_string(_whiteKeys.size()));
    // Each black key's touch group holds the two white keys beside it (the white key of its
    // letter and the next one up), found by name.
    for (auto& black : _blackKeys) {
        if (!black) continue;
        std::string base = black->keyName;
        // Dropping the sharp sign gives the white key's name: C#4 becomes C4, and the white key
        // listed right after C4 joins the group too.
        base.erase(std::remove(base.begin(), base.end(), '#'), base.end());
        // Stopping one short of the end keeps w + 1 valid. Setup has already put the black key in
        // its own group, so without a match it stays there alone.
        for (size_t w = 0; w + 1 < _whiteKeys.size(); ++w) {
            if (!_whiteKeys[w] || _whiteKeys[w]->keyName != base) continue;
            black->AddChild(*_whiteKeys[w]);
            if (_whiteKeys[w + 1]) black->AddChild(*_whiteKeys[w + 1]);
            break;
        }
    }
}
