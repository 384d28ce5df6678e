#pragma once
// Runs every tween in the frame's tween phase (after frame tasks, before LateUpdate). Tweens
// live in one table of reusable slots: starting a tween takes a free slot, a step touches only
// the table, so steady-state frames allocate nothing. Tweens started during the tween phase
// (e.g. from a completion callback) take their first step in the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenState.h"

namespace engine {

class MeshRenderer;

class TweenSystem : public RuntimeSystem, public Trackable {
  public:
    // The newest TweenSystem becomes the current one until it is destroyed.
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    [[nodiscard]] static TweenSystem* Current();

    Tween LocalMove(Transform& transform, Vector3 target, float duration);
    Tween LocalRotate(Transform& transform, Vector3 eulerDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
    Tween LocalScale(Transform& transform, Vector3 target, float duration);
    Tween FillAmount(Image& image, float target, float duration);
    Tween Fade(Image& image, float alpha, float duration);
    Tween Fade(const std::shared_ptr<Material>& material, std::string property, float alpha,
               float duration);
    Tween Fade(MeshRenderer& renderer, std::string property, float alpha, float duration);
    Tween Float(std::function<float()> getter, std::function<void(float)> setter, float target,
                float duration);

    // Kills every tween of (or linked to) `object`; returns how many.
    int Kill(const SceneObject& object, bool complete = false);
    void KillAll(bool complete = false);
    [[nodiscard]] int ActiveCount() const { return activeCount_; }
    // Slots in the table, used or free (never shrinks).
    [[nodiscard]] size_t SlotCount() const { return slots_.size(); }

    void UpdateTweens() override;
    void OnObjectDestroyed(SceneObject& object) override;

  private:
    friend class Tween;

    [[nodiscard]] TweenState* Find(uint32_t slot, uint32_t generation);
    [[nodiscard]] bool Holds(uint32_t slot, uint32_t generation) const;
    // Takes a free slot; the reference is valid until the next call that can run user code.
    TweenState& Add(TweenKind kind, float duration, Vector3 to, Tween& handle);
    void Kill(uint32_t slot, bool complete);
    // For float tweens these run user code (getter, setter), which may start or kill tweens:
    // callers re-read the slot afterwards.
    void TakeStart(uint32_t slot);
    void Apply(uint32_t slot, float k);
    void ApplyEnd(uint32_t slot);
    void Release(uint32_t slot);

    std::vector<TweenState> slots_;
    std::vector<uint32_t> free_;
    int activeCount_ = 0;
    bool updating_ = false;
};

}  // namespace engine
