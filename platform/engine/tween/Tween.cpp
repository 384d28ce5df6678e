/*
 * Implements the tween handle and the free functions that start tweens. A handle owns no tween: it
 * holds a reference to the system plus a slot and a generation, and looks the state up again on
 * each call. Once the system is gone or the lookup fails, setters do nothing but still return the
 * handle, so a chain such as DOScale(...).SetEase(...) also works when no tween was started.
 */
#include "engine/tween/Tween.h"

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

TweenSystem* SystemOrError() {
    TweenSystem* s = TweenSystem::Current();
    if (!s) Log::Error("Tween not started: there is no TweenSystem");
    return s;
}

}  // namespace

Tween::Tween(TweenSystem* system, uint32_t slot, uint32_t generation)
    : system_(system), slot_(slot), generation_(generation) {}

// The generation matters because slots are reused: a handle to a finished tween must not match the
// next tween in its slot.
bool Tween::IsActive() const {
    TweenSystem* s = system_.Get();
    return s && s->Find(slot_, generation_);
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenSystem* s = system_.Get())
        if (TweenState* t = s->Find(slot_, generation_)) t->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // A negative delay becomes 0, so -0.5 starts like no delay at all.
    if (TweenSystem* s = system_.Get())
        if (TweenState* t = s->Find(slot_, generation_)) t->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (TweenSystem* s = system_.Get())
        if (TweenState* t = s->Find(slot_, generation_)) t->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLink(SceneObject& object) {
    if (TweenSystem* s = system_.Get()) {
        if (TweenState* t = s->Find(slot_, generation_)) {
            t->link = &object;
            // The flag records that a link was set, which an empty reference alone could not tell
            // from one whose object is gone. A second SetLink() replaces the first object.
            t->linked = true;
        }
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // There is one callback per tween, so a second call replaces the first.
    if (TweenSystem* s = system_.Get())
        if (TweenState* t = s->Find(slot_, generation_)) t->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenSystem* s = system_.Get();
    // Kill() on the system takes only the slot, so the generation has to be checked first;
    // otherwise a stale handle would stop whichever tween uses the slot now.
    if (s && s->Find(slot_, generation_)) s->Kill(slot_, complete);
}

Tween DOLocalMove(Transform& transform, Vector3 target, float duration) {
    TweenSystem* s = SystemOrError();
    return s ? s->LocalMove(transform, target, duration) : Tween{};
}

Tween DOLocalRotate(Transform& transform, Vector3 eulerDegrees, float duration, RotateMode mode) {
    TweenSystem* s = SystemOrError();
    return s ? s->LocalRotate(transform, eulerDegrees, duration, mode) : Tween{};
}

Tween DOScale(Transform& transform, Vector3 target, float duration) {
    TweenSystem* s = SystemOrError();
    return s ? s->LocalScale(transform, target, duration) : Tween{};
}

Tween DOFillAmount(Image& image, float target, float duration) {
    TweenSystem* s = SystemOrError();
    return s ? s->FillAmount(image, target, duration) : Tween{};
}

Tween DOFade(Image& image, float alpha, float duration) {
    TweenSystem* s = SystemOrError();
    return s ? s->Fade(image, alpha, duration) : Tween{};
}

// The tween state refers to the material through a weak_ptr, so that reference does not keep it
// alive.
Tween DOFade(const std::shared_ptr<Material>& material, std::string property, float alpha,
             float duration) {
    TweenSystem* s = SystemOrError();
    return s ? s->Fade(material, std::move(property), alpha, duration) : Tween{};
}

Tween DOFade(MeshRenderer& renderer, std::string property, float alpha, float duration) {
    TweenSystem* s = SystemOrError();
    return s ? s->Fade(renderer, std::move(property), alpha, duration) : Tween{};
}

// No object is tied to this tween. If the closures capture references, call SetLink() with the
// owner or kill the tween before what they refer to goes away.
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float target,
              float duration) {
    TweenSystem* s = SystemOrError();
    return s ? s->Float(std::move(getter), std::move(setter), target, duration) : Tween{};
}

}  // namespace engine
