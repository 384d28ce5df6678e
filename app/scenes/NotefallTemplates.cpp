#include "app/scenes/NotefallTemplates.h"

#include "app/content/ProjectConstants.h"
#include "app/core/keyboard/KeyProperties.h"
#include "app/core/notes/NoteMeshProperties.h"
#include "app/core/notes/NoteProperties.h"
#include "app/scenes/SceneContent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector3;

// Makes a key's body and label read as a black key once it is named as one.
class KeyLook : public engine::Component {
public:
    engine::MaterialPtr blackBody;
    engine::Ref<engine::SceneObject> body;

    void Start() override {
        const bool black = gameObject().name.find('#') != std::string::npos;
        gameObject().tag = black ? ProjectConstants::TAG_BLACK_KEY : ProjectConstants::TAG_WHITE_KEY;
        if (!black || !body) return;
        if (auto* r = body->GetComponent<engine::MeshRenderer>()) r->SetMaterial(blackBody);
        // Black keys are shorter and stand above the white ones.
        body->transform().localPosition = {0, 0.006f, -0.045f};
        body->transform().localScale = {1, 1, 0.6f};
    }
};

}  // namespace

NotefallLook DefaultNotefallLook() {
    NotefallLook look;
    look.whiteLane = FlatMaterial("LaneWhite", Color::FromBytes(36, 40, 54));
    look.blackLane = FlatMaterial("LaneBlack", Color::FromBytes(26, 29, 40));
    look.whiteKey = FlatMaterial("KeyWhite", Color::FromBytes(238, 238, 232));
    look.blackKey = FlatMaterial("KeyBlack", Color::FromBytes(30, 30, 34));
    return look;
}

engine::ObjectTemplate KeyTemplate(const NotefallLook& look) {
    return [look](engine::Transform* parent) -> engine::SceneObject& {
        const float w = look.keyWidth;
        engine::SceneObject& key = EmptyObject("key", parent);
        auto& props = key.AddComponent<KeyProperties>();
        auto& style = key.AddComponent<KeyLook>();
        style.blackBody = look.blackKey;
        if (look.keyBodies) {
            engine::SceneObject& body = MeshObject("body", &key.transform(), engine::Mesh::Box({w * 0.92f, 0.012f, 0.15f}),
                                                   look.whiteKey, {0, -0.006f, -0.075f});
            style.body = &body;
        }
        // Approach highlights: three white-key shapes and the black-key one, each with its own
        // material (its colour follows the coming note).
        // Over the on-screen piano's keys they are a short glow under the hit line, so an
        // approaching note does not look like a bar that has already reached the keys.
        const float depth = look.keyBodies ? 1.0f : 0.15f;
        const Vector3 shapes[4] = {{w * 0.9f, 0.004f, 0.05f * depth}, {w * 0.9f, 0.004f, 0.06f * depth},
                                   {w * 0.9f, 0.004f, 0.07f * depth}, {w * 0.9f, 0.004f, 0.09f * depth}};
        for (int i = 0; i < 4; ++i) {
            auto mat = FlatMaterial("Highlight", Color{1, 1, 1, 0.85f});
            engine::SceneObject& h = MeshObject("highlight" + std::to_string(i), &key.transform(),
                                                engine::Mesh::Box(shapes[i]), mat, {0, 0.002f, -shapes[i].z / 2});
            props.listKeyHighlights.emplace_back(&h);
        }
        props.listBgColors = {look.whiteLane, look.blackLane};
        engine::SceneObject& lane = MeshObject("lane", &key.transform(), engine::Mesh::Quad(w * 0.9f, look.laneLength),
                                               look.whiteLane, {-w * 0.45f, -0.004f, 0});
        props.pisteBackground = &lane;
        engine::SceneObject& label = EmptyObject("label", &key.transform(), {0, 0.02f, -0.13f});
        auto& text = label.AddComponent<engine::Text>();
        text.color = Color::FromBytes(90, 90, 100);
        text.fontSize = 9;
        text.SetEnabled(look.keyBodies);  // the label keeps its text either way
        props.noteText = &text;
        props.noteTxt = &text;
        engine::SceneObject& marker = EmptyObject("marker", &key.transform(), {0, 0.01f, -0.02f});
        props.noteObject = &marker;
        engine::SceneObject& logo = EmptyObject("logo", &key.transform(), {0, 0.01f, -0.1f});
        logo.SetActive(false);
        props.logoClavora = &logo;
        auto fireworks = [&](const char* name) -> engine::ParticleSystem& {
            engine::SceneObject& o = EmptyObject(name, &key.transform(), {0, 0.02f, 0.01f});
            o.AddComponent<engine::MeshRenderer>().SetMaterial(FlatMaterial("Fireworks", Color::White()));
            return o.AddComponent<engine::ParticleSystem>();
        };
        props.particleSystFireworks = &fireworks("fireworks");
        props.particleSystBase = &fireworks("fireworksBase");
        props.screenparticleSystFireworks = &fireworks("screenFireworks");
        props.screenparticleSystBase = &fireworks("screenFireworksBase");
        props.particleSystFireworks->gameObject().SetActive(false);
        props.screenparticleSystFireworks->gameObject().SetActive(false);
        return key;
    };
}

engine::ObjectTemplate NoteTemplate(engine::Transform* keyboardLine) {
    engine::Ref<engine::Transform> line(keyboardLine);
    return [line](engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& bar = EmptyObject("note", parent);
        bar.SetActive(false);
        // The bar's box meets the zones, which are the triggers; two bars never report to each
        // other, so dense songs do not pay for bar-to-bar pairs.
        auto& trigger = bar.AddComponent<engine::BoxCollider>();
        trigger.isTrigger = false;
        trigger.center = {0, 0, 0};  // the mesh child is offset to centre the bar on its lane
        trigger.size = {NoteMeshProperties::kWidth, 0.01f, 0};
        auto& props = bar.AddComponent<NoteProperties>();
        EmptyObject("head", &bar.transform());
        EmptyObject("tail", &bar.transform());
        engine::SceneObject& mesh = EmptyObject("mesh", &bar.transform(), {-NoteMeshProperties::kWidth / 2, 0, 0});
        mesh.AddComponent<engine::MeshFilter>();
        auto& renderer = mesh.AddComponent<engine::MeshRenderer>();
        renderer.clipSpace = line;
        renderer.clipNormal = {0, 0, 1};
        renderer.clipOffset = 0;
        auto& meshProps = mesh.AddComponent<NoteMeshProperties>();
        meshProps.noteCollider = &trigger;
        props.noteMesh = &meshProps;
        return bar;
    };
}

}  // namespace scenes
