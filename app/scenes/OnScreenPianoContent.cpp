#include "app/scenes/OnScreenPianoContent.h"

#include "app/content/ProjectConstants.h"
#include "app/core/notes/NotefallController.h"
#include "app/play/KeyboardMaker.h"
#include "app/play/KeysName.h"
#include "app/scenes/SceneContent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector3;

// Key geometry in the keyboard root's units (the root is scaled 0.01125 and turned half round,
// so local +z points towards the player and one white key step of 2.1 is one lane).
constexpr float kWhiteStep = 2.1f;

engine::ObjectTemplate KeyTemplateOf(bool black) {
    return [black](engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& key = EmptyObject(black ? "BlackKey" : "WhiteKey", parent);
        key.layer = kKeyLayer;
        key.tag = black ? ProjectConstants::TAG_BLACK_KEY : ProjectConstants::TAG_WHITE_KEY;
        // Tops stand above the plane of the bars, so a bar passing the keyboard goes under them.
        const Vector3 size = black ? Vector3{1.25f, 1.6f, 8.6f} : Vector3{2.0f, 1.4f, 13.0f};
        const Vector3 centre = {0, black ? 1.0f : 0.7f, size.z / 2};
        // The key's colour is its "_color", which a press turns to the key-press colour.
        auto material = std::make_shared<engine::Material>(black ? "BlackKey" : "WhiteKey");
        material->SetColor("_color", black ? Color::Black() : Color::White());
        engine::SceneObject& body = MeshObject("body", &key.transform(), engine::Mesh::Box(size), material, centre);
        body.layer = kKeyLayer;
        auto& collider = key.AddComponent<engine::BoxCollider>();
        collider.center = centre;
        collider.size = size;
        auto& k = key.AddComponent<Key>();
        k.mesh = body.GetComponent<engine::MeshRenderer>();
        engine::SceneObject& label = EmptyObject("label", &key.transform(), {0, centre.y + size.y / 2 + 0.2f, size.z - 1.5f});
        auto& text = label.AddComponent<engine::Text>();
        text.color = black ? Color::FromBytes(200, 200, 210) : Color::FromBytes(70, 70, 80);
        text.fontSize = 9;
        auto& canvas = key.AddComponent<KeyCanvasScript>();
        canvas._keyTxt = &text;
        k.keyCanvasScript = &canvas;
        return key;
    };
}

}  // namespace

KeyboardMaker& AddOnScreenPiano(engine::SceneObject& grid, engine::SceneObject& camera) {
    auto& rt = engine::Runtime::Current();
    engine::SceneObject& builder = rt.CreateObject("KeyboardMaker");
    auto& names = builder.AddComponent<KeysName>();
    names.whiteKeyName = NotefallController::WhiteNoteNames();
    auto& maker = builder.AddComponent<KeyboardMaker>();
    engine::SceneObject& root = EmptyObject("OnScreenPiano", &grid.transform());
    maker.grid = &grid;
    maker.arCamera = &camera;
    maker.gameManager = &root;
    maker.whiteKeysContainer = &EmptyObject("WhiteKeys", &root.transform());
    maker.blackKeysContainer = &EmptyObject("BlackKeys", &root.transform());
    for (int i = 0; i < 10; ++i) maker.whiteKeyTemplates.push_back(KeyTemplateOf(false));
    maker.blackKeyTemplate = KeyTemplateOf(true);
    maker.pos = {0, 0, 0};
    maker.delta = kWhiteStep;
    maker.octave = 0;
    // Each black key sits between white key n and n + 1, in the order of the black-key table.
    const auto& whites = names.whiteKeyName;
    auto whiteIndex = [&](const std::string& n) {
        for (size_t i = 0; i < whites.size(); ++i)
            if (whites[i] == n) return static_cast<float>(i);
        return 0.0f;
    };
    auto addBlack = [&](const std::string& base, const std::string& sharp) {
        names.blackKeyName.push_back(sharp);
        maker.blackKeyPos.push_back((whiteIndex(base) + 0.5f) * kWhiteStep);
    };
    for (const char* p : {"A0", "C1", "D1", "F1", "G1", "A1"})
        addBlack(p, std::string(1, p[0]) + "#" + (p + 1));
    for (int n = 2; n <= 7; ++n)
        for (char l : {'C', 'D', 'F', 'G', 'A'}) addBlack(l + std::to_string(n), std::string(1, l) + "#" + std::to_string(n));
    // The keys exist from the scene's first frame on.
    maker.spawnner();
    return maker;
}

}  // namespace scenes
