/*
 * Lights bars by swapping their material on entry and restoring it on exit. lit_ holds each lit
 * renderer with its original material, and litMaterials_ caches one lit copy per original, which
 * Unlight also uses to recognise its own swap. Update colours the line by whether lit_ is empty.
 */
#include "app/core/notes/HitLine.h"

#include "app/core/notes/NoteMeshProperties.h"
#include "app/core/notes/NoteProperties.h"
#include "engine/physics/Collider.h"

namespace {

engine::MeshRenderer* BarRenderer(engine::Collider& other) {
    auto* bar = other.gameObject().GetComponent<NoteProperties>();
    if (!bar || !bar->noteMesh || !bar->isNoteMeshVisible()) return nullptr;
    return bar->noteMesh->gameObject().GetComponent<engine::MeshRenderer>();
}

}  // namespace

engine::Color HitLine::Lit(engine::Color c) {
    // Halves the distance to white: 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6. Alpha is kept.
    auto toWhite = [](float v) { return v + (1 - v) * kLight; };
    return {toWhite(c.r), toWhite(c.g), toWhite(c.b), c.a};
}

void HitLine::Start() {
    if (!line) return;
    lineMaterial_ = std::make_shared<engine::Material>("HitLine");
    lineMaterial_->SetColor("Base_Color", restColor);
    line->SetMaterial(lineMaterial_);
}

engine::MaterialPtr HitLine::LitMaterialOf(const engine::MaterialPtr& m) {
    // A new key yields an empty pair, whose null first differs from m. The filled entry owns m, so
    // its address cannot be reused by another material.
    auto& entry = litMaterials_[m.get()];
    if (entry.first != m) {
        // One lit copy per bar material (the hand colours), made the first time it crosses.
        auto lit = std::make_shared<engine::Material>(*m);
        lit->name = m->name + " (lit)";
        lit->SetColor("Base_Color", Lit(m->BaseColor()));
        entry = {m, lit};
    }
    return entry.second;
}

void HitLine::OnTriggerEnter(engine::Collider& other) {
    engine::MeshRenderer* renderer = BarRenderer(other);
    if (!renderer || !renderer->material()) return;
    // A second entry for the same bar would store the lit material as its original, and the bar
    // would stay lit.
    for (const LitBar& b : lit_)
        if (b.renderer.Get() == renderer) return;
    lit_.push_back({renderer, renderer->material()});
    renderer->SetMaterial(LitMaterialOf(renderer->material()));
}

void HitLine::OnTriggerExit(engine::Collider& other) {
    auto* bar = other.gameObject().GetComponent<NoteProperties>();
    if (!bar || !bar->noteMesh) return;
    // Visibility is not checked here, unlike on entry, so a bar hidden while crossing still gets
    // its material back.
    const auto* renderer = bar->noteMesh->gameObject().GetComponent<engine::MeshRenderer>();
    for (size_t i = 0; i < lit_.size(); ++i)
        if (lit_[i].renderer.Get() == renderer) return Unlight(i);
}

void HitLine::Unlight(size_t index) {
    LitBar& b = lit_[index];
    // A bar coloured anew meanwhile keeps its new colour.
    if (engine::MeshRenderer* r = b.renderer.Get(); r && r->material() == litMaterials_[b.original.get()].second)
        r->SetMaterial(b.original);
    // Ends the life of b, so the restore has to come first.
    lit_.erase(lit_.begin() + static_cast<std::ptrdiff_t>(index));
}

void HitLine::Update() {
    // Bars destroyed while crossing (a new song) leave no entry behind.
    std::erase_if(lit_, [](const LitBar& b) { return !b.renderer; });
    if (lineMaterial_) lineMaterial_->SetColor("Base_Color", lit_.empty() ? restColor : glowColor);
}
