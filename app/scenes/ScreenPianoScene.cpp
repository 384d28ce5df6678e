#include "app/scenes/ScreenPianoScene.h"

#include "app/play/ResultsNavigation.h"
#include "app/scenes/AsyncScreenPianoScene.h"
#include "app/scenes/DashboardScene.h"
#include "app/scenes/NoteBatchContent.h"
#include "app/scenes/NotefallSceneParts.h"
#include "app/scenes/OnScreenPianoContent.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/scenes/ResultsPopupContent.h"
#include "engine/render/Camera.h"

namespace scenes {

void BuildScreenPiano(engine::Scene&, const ScreenPianoSettings& settings) {
    NotefallPartsSettings parts;
    parts.pianoSounds = settings.pianoSounds;
    parts.distAtStart = settings.distAtStart;
    parts.visibleDepth = settings.visibleDepth;
    parts.keyBodies = false;  // the on-screen piano is the keyboard here
    parts.touchScore = true;
    parts.training = NotefallPartsSettings::Training::CountsOnly;
    const NotefallParts built = AddNotefallParts(parts);
    engine::SceneObject& grid = *built.grid;
    engine::SceneObject& camObj = *built.cameraObject;
    engine::Camera& cam = *built.camera;

    // The grid hangs in front of the camera (the keyboard builder places it there), so the
    // camera's own pose only sets where the whole view stands.
    AddOnScreenPiano(grid, camObj);
    AddNoteBatches(&grid.transform(), &cam);
    // The song popup's start button is the play's start control.
    const ResultsPopupObjects popups = AddResultsPopup(*built.managers);
    AddGameStart(built, 3, popups.popup->_startBtn.Get());

    // The results lead on: the same song again, the next one, or back to the dashboard.
    auto& next = built.managers->AddComponent<ResultsNavigation>();
    next.startControl = popups.popup->_startBtn;
    next.rowCategories = DashboardRowCategories();
    next.playScene = kAsyncScreenPianoScene;
    engine::Ref<ResultsNavigation> ref(&next);
    auto bind = [&ref](const engine::Ref<engine::Button>& button, void (ResultsNavigation::*go)()) {
        if (button)
            button->onClick.AddListener([ref, go] {
                if (ResultsNavigation* n = ref.Get()) (n->*go)();
            });
    };
    bind(popups.popup->_replayBtn, &ResultsNavigation::Replay);
    bind(popups.popup->_playNextBtn, &ResultsNavigation::PlayNext);
    bind(popups.popup->_mainMenuBtn, &ResultsNavigation::MainMenu);
}

void RegisterScreenPiano(engine::Runtime& rt, ScreenPianoSettings settings) {
    rt.RegisterScene(kScreenPianoScene, [settings](engine::Scene& scene) { BuildScreenPiano(scene, settings); });
}

}  // namespace scenes
