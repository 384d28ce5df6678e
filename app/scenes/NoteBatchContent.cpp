/*
 * Puts together the objects that cut a song into batches, step the grid through them and switch
 * cameras. AddNoteBatches hangs the trigger zone under the grid, adds the transition to the grid
 * itself and keeps the batch maker and camera switch on a separate holder object. A GridTransition
 * on the grid marks the work as done, and later calls collect the pieces again through Existing.
 */
#include "app/scenes/NoteBatchContent.h"

#include "app/core/batches/BatchMaker.h"
#include "app/core/batches/ColliderContainer.h"
#include "app/core/batches/GridTransition.h"
#include "app/core/batches/camManager.h"
#include "app/play/TrainingMode.h"
#include "app/scenes/SceneContent.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace scenes {
namespace {

constexpr const char* kZoneName = "BatchZone";
constexpr const char* kCamerasName = "NoteBatches";

// Looks the pieces up by the names and places AddNoteBatches used; one that is not found stays
// null in the result.
NoteBatchContent Existing(engine::Transform& grid) {
    NoteBatchContent c;
    c.transition = grid.gameObject().GetComponent<GridTransition>();
    if (engine::Transform* zone = grid.Find(kZoneName)) c.container = zone->gameObject().GetComponent<ColliderContainer>();
    c.batchMaker = BatchMaker::instance.Get();
    if (engine::SceneObject* o = engine::Runtime::Current().Find(kCamerasName)) c.cameras = o->GetComponent<camManager>();
    return c;
}

}  // namespace

NoteBatchContent AddNoteBatches(engine::Transform* grid, engine::Camera* gameCamera, const NoteBatchSettings& s) {
    if (!grid) {
        engine::Log::Error("AddNoteBatches : no grid; the view will not follow the batches");
        return {};
    }
    if (grid->gameObject().GetComponent<GridTransition>()) return Existing(*grid);
    auto& rt = engine::Runtime::Current();
    NoteBatchContent c;

    engine::SceneObject& holder = rt.CreateObject(kCamerasName);
    c.batchMaker = &holder.AddComponent<BatchMaker>();

    engine::SceneObject& zone = EmptyObject(kZoneName, grid);
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    // The box is centred between its two ends: with near 0 and far 0.5 the centre is z 0.25 and
    // the depth 0.5.
    box.center = {0, 0, (s.zoneNear + s.zoneFar) / 2};
    box.size = {s.zoneWidth, s.zoneHeight, s.zoneFar - s.zoneNear};
    c.container = &zone.AddComponent<ColliderContainer>();
    c.container->trainingMode = TrainingMode::instance ? TrainingMode::instance.Get() : rt.FindObjectOfType<TrainingMode>();
    c.container->gameOver = s.gameOverPopUp;

    GridTransition& view = grid->gameObject().AddComponent<GridTransition>();
    view.youtubeMesh = s.youtubeMesh;
    view.birdViewPos = s.birdViewPos;
    view.birdViewRot = s.birdViewRot;
    view.currentRot = s.currentRot;
    // Both positions are read from the grid as it stands now, so it has to be in place before this
    // call.
    view.currentPos = grid->localPosition;
    view.defaultPos = grid->localPosition;
    view.speed = s.speed;
    view.rotSpeed = s.rotSpeed;
    view.introSpeed = s.introSpeed;
    view.zoomInLength = s.zoomInLength;
    view.zoomOutLength = s.zoomOutLength;
    view.zoomOutSpeed = s.zoomOutSpeed;
    view.gameOverPopUp = s.gameOverPopUp;
    c.transition = &view;

    // The intro camera waits switched off until the intro shows it.
    engine::SceneObject& introObj = rt.CreateObject("Intro Camera");
    introObj.SetActive(false);
    introObj.transform().localPosition = s.introCameraPosition;
    introObj.transform().SetLocalEulerAngles(s.introCameraEuler);
    auto& intro = introObj.AddComponent<engine::Camera>();
    // The lens values are copied once, so later changes to the game camera do not reach the intro
    // camera; with no game camera the defaults stay.
    if (gameCamera) {
        intro.fieldOfView = gameCamera->fieldOfView;
        intro.nearClipPlane = gameCamera->nearClipPlane;
        intro.farClipPlane = gameCamera->farClipPlane;
    }
    c.cameras = &holder.AddComponent<camManager>();
    c.cameras->gameCamera = gameCamera;
    c.cameras->introCamera = &intro;
    return c;
}

}  // namespace scenes
