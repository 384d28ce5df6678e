#pragma once
// The loader of the on-screen piano: when its scene starts it loads the play scene (entry 27
// of the build) with activation held back, fills its slider over `loadingTime` and lets the
// play scene in only once the fill is complete, so the loader shows at least that long.
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"

class AsyncLoader : public engine::Component {
public:
    static constexpr int kScreenPianoBuildIndex = 27;

    // Scene settings.
    engine::Ref<engine::Image> slider;
    engine::Ease ease = engine::Ease::InOutSine;
    float loadingTime = 1.5f;

    // The held-back load; null before the scene starts or when the play scene is not in the build.
    std::shared_ptr<engine::AsyncOperation> operation;

    void Start() override;
};
