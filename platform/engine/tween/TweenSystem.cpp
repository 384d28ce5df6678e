/*
 * Animates values over time from one table of slots, each addressed by an index and a generation
 * so that an old handle stops matching once its slot is released. Starting a tween fills a slot
 * and returns a handle. The frame update adds elapsed time, reads the start value once the delay
 * has passed, writes eased values and finishes with the exact end value. Engine objects are
 * reached through TweenTargets, float tweens through user functions. Those functions and
 * completion callbacks can start or kill tweens in mid-step, so a slot still needed afterwards is
 * looked up again.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenTargets.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a system constructed during static
// initialisation still finds the list ready.
std::vector<TweenSystem*>& LiveSystems() {
    static std::vector<TweenSystem*> live;
    return live;
}

float NonNegative(float seconds) { return seconds > 0 ? seconds : 0; }  // also maps NaN to 0

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

TweenSystem::TweenSystem() { LiveSystems().push_back(this); }

TweenSystem::~TweenSystem() { std::erase(LiveSystems(), this); }

// With A and then B alive, B is current; destroying B makes A current again, while destroying A
// first leaves B in place.
TweenSystem* TweenSystem::Current() {
    auto& live = LiveSystems();
    return live.empty() ? nullptr : live.back();
}

// Release raises the generation, so a handle to slot 3, generation 5 fails once that slot has been
// released, even if a new tween now runs there as generation 6.
bool TweenSystem::Holds(uint32_t slot, uint32_t generation) const {
    return slot < slots_.size() && slots_[slot].active && slots_[slot].generation == generation;
}

// The result points into slots_, so starting another tween may invalidate it by growing the table.
TweenState* TweenSystem::Find(uint32_t slot, uint32_t generation) {
    return Holds(slot, generation) ? &slots_[slot] : nullptr;
}

TweenState& TweenSystem::Add(TweenKind kind, float duration, Vector3 to, Tween& handle) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    TweenState& s = slots_[slot];
    // A reused slot still has old values in these fields, so each is set again. The generation is
    // left alone because Release has already moved it on.
    s.active = true;
    s.started = false;
    // Set for tweens started during UpdateTweens; without it the loop could reach a new slot at a
    // higher index and step it in the same frame.
    s.fresh = updating_;
    s.unscaled = false;
    s.linked = false;
    s.kind = kind;
    s.ease = Ease::OutQuad;
    s.rotateMode = RotateMode::Fast;
    // A duration of 0 finishes at the first step after the delay, before UpdateTweens would divide
    // by it.
    s.duration = NonNegative(duration);
    s.delay = 0;
    s.elapsed = 0;
    s.to = to;
    ++activeCount_;
    handle = Tween(this, slot, s.generation);
    return s;
}

void TweenSystem::Release(uint32_t slot) {
    TweenState& s = slots_[slot];
    // A second release must do nothing: the slot would enter the free list twice and be handed to
    // two tweens.
    if (!s.active) return;
    s.active = false;
    ++s.generation;
    s.transform.Reset();
    s.image.Reset();
    s.material.reset();
    s.link.Reset();
    s.access.reset();
    s.onComplete = nullptr;
    free_.push_back(slot);
    --activeCount_;
}

Tween TweenSystem::LocalMove(Transform& transform, Vector3 target, float duration) {
    Tween handle;
    TweenState& s = Add(TweenKind::LocalMove, duration, target, handle);
    s.transform = &transform;
    s.link = &transform.gameObject();
    // Lets Alive tell a link whose object is gone from a tween that never had one.
    s.linked = true;
    return handle;
}

Tween TweenSystem::LocalRotate(Transform& transform, Vector3 eulerDegrees, float duration,
                               RotateMode mode) {
    Tween handle;
    TweenState& s = Add(TweenKind::LocalRotate, duration, eulerDegrees, handle);
    s.rotateMode = mode;
    s.transform = &transform;
    s.link = &transform.gameObject();
    s.linked = true;
    return handle;
}

Tween TweenSystem::LocalScale(Transform& transform, Vector3 target, float duration) {
    Tween handle;
    TweenState& s = Add(TweenKind::LocalScale, duration, target, handle);
    s.transform = &transform;
    s.link = &transform.gameObject();
    s.linked = true;
    return handle;
}

Tween TweenSystem::FillAmount(Image& image, float target, float duration) {
    Tween handle;
    // Single values travel in x. The clamp here means the end value can later be written without
    // another one.
    TweenState& s = Add(TweenKind::FillAmount, duration, {Clamp01(target), 0, 0}, handle);
    s.image = &image;
    s.link = &image.gameObject();
    s.linked = true;
    return handle;
}

Tween TweenSystem::Fade(Image& image, float alpha, float duration) {
    Tween handle;
    TweenState& s = Add(TweenKind::ImageFade, duration, {Clamp01(alpha), 0, 0}, handle);
    s.image = &image;
    s.link = &image.gameObject();
    s.linked = true;
    return handle;
}

Tween TweenSystem::Fade(const std::shared_ptr<Material>& material, std::string property,
                        float alpha, float duration) {
    if (!material) {
        Log::Error("Fade not started: the material is missing");
        return {};
    }
    Tween handle;
    TweenState& s = Add(TweenKind::MaterialFade, duration, {Clamp01(alpha), 0, 0}, handle);
    // The slot does not own the material: once its last owner lets go, Alive reports false and the
    // update releases the tween.
    s.material = material;
    s.property = std::move(property);
    return handle;
}

Tween TweenSystem::Fade(MeshRenderer& renderer, std::string property, float alpha, float duration) {
    if (!renderer.material()) {
        Log::Error("Fade not started: the renderer of '" + renderer.name() + "' has no material");
        return {};
    }
    Tween handle = Fade(renderer.material(), std::move(property), alpha, duration);
    // The material may be shared and outlive this renderer, so the tween is tied to the renderer's
    // object as well.
    handle.SetLink(renderer.gameObject());
    return handle;
}

Tween TweenSystem::Float(std::function<float()> getter, std::function<void(float)> setter,
                         float target, float duration) {
    if (!getter || !setter) {
        Log::Error("Float tween not started: it needs both a getter and a setter");
        return {};
    }
    // Shared so that a call in progress can hold its own reference; otherwise a getter or setter
    // that kills its tween would destroy the function while it is running.
    auto access = std::make_shared<TweenState::FloatAccess>(
        TweenState::FloatAccess{std::move(getter), std::move(setter)});
    Tween handle;
    TweenState& s = Add(TweenKind::Float, duration, {target, 0, 0}, handle);
    s.access = std::move(access);
    return handle;
}

void TweenSystem::TakeStart(uint32_t slot) {
    TweenState& s = slots_[slot];
    if (s.kind != TweenKind::Float) {
        TweenTargets::TakeStart(s);
        return;
    }
    const uint32_t generation = s.generation;
    auto access = s.access;  // the getter may kill this tween or start others
    const float v = access->get();
    // Indexes the table again because the getter may have grown it, leaving s dangling, or killed
    // this tween and let another take the slot.
    if (Holds(slot, generation)) slots_[slot].from.x = v;
}

void TweenSystem::Apply(uint32_t slot, float k) {
    const TweenState& s = slots_[slot];
    if (s.kind != TweenKind::Float) {
        TweenTargets::Apply(s, k);
        return;
    }
    auto access = s.access;  // the setter may kill this tween or start others
    // The argument is computed before the setter runs, so s is not read after the table may have
    // moved. From 10 to 30, k = 0.25 sets 15.
    access->set(s.from.x + (s.to.x - s.from.x) * k);
}

void TweenSystem::ApplyEnd(uint32_t slot) {
    const TweenState& s = slots_[slot];
    if (s.kind != TweenKind::Float) {
        TweenTargets::ApplyEnd(s);
        return;
    }
    auto access = s.access;
    access->set(s.to.x);
}

void TweenSystem::Kill(uint32_t slot, bool complete) {
    // Saved before ApplyEnd, whose setter can release this slot and start another tween in it.
    const uint32_t generation = slots_[slot].generation;
    if (complete && TweenTargets::Alive(slots_[slot])) {
        ApplyEnd(slot);
        if (!Holds(slot, generation)) return;  // the setter killed it (and ran what was due)
    }
    // The callback runs after the slot is free, so it may start a new tween in it or kill others.
    std::function<void()> callback = std::move(slots_[slot].onComplete);
    Release(slot);
    if (complete && callback) callback();
}

void TweenSystem::UpdateTweens() {
    updating_ = true;
    const float scaled = Time::deltaTime;
    const float unscaled = Time::unscaledDeltaTime;
    // Indexed loop: callbacks can add slots (and move the table).
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        TweenState& s = slots_[i];
        if (!s.active || s.fresh) continue;
        if (!TweenTargets::Alive(s)) {
            Release(i);  // the object is gone: no callback
            continue;
        }
        s.elapsed += s.unscaled ? unscaled : scaled;
        if (s.elapsed < s.delay) continue;
        const uint32_t generation = s.generation;
        // The start is read after the delay, not at creation, so changes made to the target while
        // waiting are respected.
        if (!s.started) {
            s.started = true;
            TakeStart(i);
            if (!Holds(i, generation)) continue;
        }
        const TweenState& t = slots_[i];
        // Time beyond the delay counts towards the run: with delay 0.5, duration 2 and elapsed 1,
        // run is 0.5 and the curve gets 0.25.
        const float run = t.elapsed - t.delay;
        if (run >= t.duration) {
            Kill(i, true);
        } else {
            Apply(i, EaseValue(t.ease, run / t.duration));
        }
    }
    // Cleared after the whole pass, because a callback can reuse a slot the loop has already gone
    // by.
    for (TweenState& s : slots_) s.fresh = false;
    updating_ = false;
}

// Releases directly, so neither the end value nor the completion callback is applied.
void TweenSystem::OnObjectDestroyed(SceneObject& object) {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active && slots_[i].link.Get() == &object) Release(i);
}

// Matches by link, which transform and image tweens get at creation; a float tween, or a fade
// started on a bare material, is found only if its handle was linked.
int TweenSystem::Kill(const SceneObject& object, bool complete) {
    int killed = 0;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].active && slots_[i].link.Get() == &object) {
            Kill(i, complete);
            ++killed;
        }
    }
    return killed;
}

void TweenSystem::KillAll(bool complete) {
    // Only the tweens running now: ones started by completion callbacks live on.
    std::vector<std::pair<uint32_t, uint32_t>> running;
    // The generation is stored too, so a slot that a callback refills during the second loop no
    // longer matches and its new tween survives.
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active) running.emplace_back(i, slots_[i].generation);
    for (auto [slot, generation] : running)
        if (Holds(slot, generation)) Kill(slot, complete);
}

}  // namespace engine
