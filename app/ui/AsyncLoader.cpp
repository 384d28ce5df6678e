#include "app/ui/AsyncLoader.h"

#include "app/core/session/GameManager.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

void AsyncLoader::Start() {
    operation = engine::Runtime::Current().LoadSceneAsync(kScreenPianoBuildIndex);
    if (operation) operation->allowSceneActivation = false;
    if (GameManager* gm = GameManager::Instance()) gm->gameMode = GameMode::ScreenPiano;
    // The callback holds the load itself, not this component. When a later load has taken
    // over, allowing this one changes nothing: it stays superseded.
    auto allow = [op = operation] {
        if (op) op->allowSceneActivation = true;
    };
    engine::Tween fill;
    if (engine::Image* image = slider.Get()) fill = engine::DOFillAmount(*image, 1, loadingTime).SetEase(ease).OnComplete(allow);
    // Without a slider (or a tween system) a scheduled call keeps the wait.
    if (!fill) Invoke("AllowActivation", allow, loadingTime);
}
