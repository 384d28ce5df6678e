#pragma once
// One slot of the tween table: what is animated, how, and where it stands. Slots are reused;
// the generation tells a handle whether the slot still holds its tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/tween/Ease.h"
#include "engine/tween/RotateMode.h"
#include "engine/ui/Image.h"

namespace engine {

enum class TweenKind : uint8_t {
    LocalMove,
    LocalRotate,
    LocalScale,
    FillAmount,
    ImageFade,
    MaterialFade,
    Float
};

struct TweenState {
    uint32_t generation = 1;
    bool active = false;
    bool started = false;  // delay over, start value taken
    bool fresh = false;    // created during the tween phase: first advanced in the next one
    bool unscaled = false;
    bool linked = false;  // killed when `link` is destroyed
    TweenKind kind = TweenKind::Float;
    Ease ease = Ease::OutQuad;
    RotateMode rotateMode = RotateMode::Fast;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;  // including the delay

    Vector3 from, to;  // single values use x
    Quaternion fromRotation, toRotation;

    Ref<Transform> transform;
    Ref<Image> image;
    std::weak_ptr<Material> material;
    std::string property;
    // Shared so a call in progress keeps its closure alive even if the tween is killed meanwhile.
    struct FloatAccess {
        std::function<float()> get;
        std::function<void(float)> set;
    };
    std::shared_ptr<FloatAccess> access;
    Ref<SceneObject> link;
    std::function<void()> onComplete;
};

}  // namespace engine
