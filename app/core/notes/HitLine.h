#pragma once
// The line across the keyboard where a bar's note is due: drawn thin and bright at the keyboard
// line, it sits on the hit zone's object and lights every visible bar while the bar crosses
// (from its entry into the hit zone to its exit), and glows itself while any bar does.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

class HitLine : public engine::Component {
public:
    // How far a lit bar's colour moves towards white.
    static constexpr float kLight = 0.5f;

    engine::Ref<engine::MeshRenderer> line;  // the drawn line (scene setting)
    engine::Color restColor{1.0f, 0.93f, 0.55f, 1};
    engine::Color glowColor{1, 1, 1, 1};

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Update() override;

    // Bars lit now.
    [[nodiscard]] int Crossing() const { return static_cast<int>(lit_.size()); }
    // The lit colour of a bar's colour.
    [[nodiscard]] static engine::Color Lit(engine::Color c);

private:
    struct LitBar {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::MaterialPtr original;
    };
    engine::MaterialPtr LitMaterialOf(const engine::MaterialPtr& m);
    void Unlight(size_t index);

    std::vector<LitBar> lit_;
    std::map<const engine::Material*, std::pair<engine::MaterialPtr, engine::MaterialPtr>> litMaterials_;
    engine::MaterialPtr lineMaterial_;
};
