#pragma once
// A scene's own loading panel and the progress bar of the configuration requests it waits
// for. One per scene: a second one in the same scene removes its scene object, and once the
// scene is unloaded the next scene's controller takes over.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class LoadingController : public engine::Component {
public:
    static inline engine::Ref<LoadingController> Instance;

    engine::Ref<engine::SceneObject> LoadingBarWebRequestObject;
    engine::Ref<engine::Image> loadingBarImage;
    int totalRequestCount = 1;  // scene setting
    engine::Ref<engine::SceneObject> loadingPanel;

    [[nodiscard]] int successRequestCount() const { return successRequestCount_; }
    // Counts the successful requests and refreshes the bar.
    void SetSuccessRequestCount(int value);

    void Awake() override;
    void Start() override;

    void ToggleLoadingPanel(bool val);
    void ToggleLoadingBarPanel(bool state);
    // Fills the bar to success / total and hides it once every request has succeeded.
    void SetupLoadingBar();

private:
    int successRequestCount_ = 0;
};
