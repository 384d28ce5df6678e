#pragma once
// Tweens: a value runs from where it is to a target over a duration, along an easing curve,
// advanced in the frame's tween phase by the current TweenSystem. The DO* functions start one
// and return a handle; the handle configures it (right after creation, before its first step)
// and reads as dead once it has finished or been killed.
//
//   DOLocalMove(card.transform(), {0, 2, 0}, 0.3f).SetEase(Ease::OutBack).OnComplete([&] { ... });
//
// A tween of a transform, an image or a renderer ends with that object: when the object is
// destroyed the tween is killed without its completion callback. The start value is taken
// when the tween starts (after its delay); at the end the value is exactly the target.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/RotateMode.h"

namespace engine {

class Image;
class Material;
class MeshRenderer;
class SceneObject;
class Transform;
class TweenSystem;

class Tween {
  public:
    Tween() = default;

    [[nodiscard]] bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    // Default OutQuad.
    Tween& SetEase(Ease ease);
    // Seconds before the tween starts; it takes its start value then.
    Tween& SetDelay(float seconds);
    // Advance with Time::unscaledDeltaTime (menus and effects that run while the game is paused).
    Tween& SetUnscaledTime(bool unscaled = true);
    // Also kill the tween when `object` is destroyed (generic and material tweens have no object).
    Tween& SetLink(SceneObject& object);
    // Called once when the tween reaches its end, or on Kill(true); never after a plain kill.
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween. With `complete` it first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);

  private:
    friend class TweenSystem;
    Tween(TweenSystem* system, uint32_t slot, uint32_t generation);

    Ref<TweenSystem> system_;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// These use TweenSystem::Current(); with none they log an error and return a dead handle.
Tween DOLocalMove(Transform& transform, Vector3 target, float duration);
// Local rotation to the Euler angles `eulerDegrees`.
Tween DOLocalRotate(Transform& transform, Vector3 eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DOScale(Transform& transform, Vector3 target, float duration);
// fillAmount stays within 0..1 even on overshooting curves.
Tween DOFillAmount(Image& image, float target, float duration);
// Alpha of the image colour (kept within 0..1).
Tween DOFade(Image& image, float alpha, float duration);
// Alpha of the material's colour property `property` (e.g. "_Color", "Base_Color").
Tween DOFade(const std::shared_ptr<Material>& material, std::string property, float alpha,
             float duration);
// As above on the renderer's material, ending with the renderer's object.
Tween DOFade(MeshRenderer& renderer, std::string property, float alpha, float duration);
// Any float through a getter and a setter.
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float target,
              float duration);

}  // namespace engine
