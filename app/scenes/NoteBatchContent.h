#pragma once
// The note batches of a play scene: the batch cutter, the trigger volume at the keyboard that
// steps the grid from batch to batch, the grid's bird's-eye and zoom transitions, and the
// intro / game camera switch.
#include "engine/core/Runtime.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

class BatchMaker;
class ColliderContainer;
class GridTransition;
class camManager;

namespace scenes {

struct NoteBatchSettings {
    // The stepping volume in grid space (z grows away from the player): bars leave it at the
    // keyboard line; it reaches far enough ahead that only a real rest empties it.
    float zoneNear = 0.0f;
    float zoneFar = 0.5f;
    float zoneWidth = 1.6f;
    float zoneHeight = 0.2f;
    // Grid poses (local to the grid's parent). The bird's-eye view lifts the grid and tilts its
    // far end up towards the camera.
    engine::Vector3 birdViewPos{0, 0.08f, 0};
    engine::Vector3 birdViewRot{-50, 0, 0};  // steeper than the play pose: the far end comes up
    engine::Vector3 currentRot{-33, 0, 0};  // the play pose the keyboard builder gives the grid
    float speed = 8;            // pose tweens last speed frames
    float rotSpeed = 0.4f;      // seconds
    float introSpeed = 1.5f;    // units a second
    // The grid's z at the end of the intro zoom. The zoom runs from the first frame on, while
    // the keyboard is still being built: at the grid's built z it leaves the grid still.
    float zoomInLength = 0.37f;  // the intro zoom ends at the play distance from the camera
    float zoomOutLength = 1.2f;
    float zoomOutSpeed = 0.8f;
    // The intro camera, behind and above the game camera.
    engine::Vector3 introCameraPosition{2.5f * 0.0236f, 1.1f, -1.5f};
    engine::Vector3 introCameraEuler{36, 0, 0};
    // Scene objects of other parts, when the scene has them.
    engine::MeshRenderer* youtubeMesh = nullptr;
    engine::SceneObject* gameOverPopUp = nullptr;
};

struct NoteBatchContent {
    BatchMaker* batchMaker = nullptr;
    ColliderContainer* container = nullptr;
    GridTransition* transition = nullptr;
    camManager* cameras = nullptr;
};

// Adds the note batches to the active scene around `grid` (the object carrying the keyboard and
// the bar container). A grid that already has them is left as it is and its pieces returned.
NoteBatchContent AddNoteBatches(engine::Transform* grid, engine::Camera* gameCamera,
                                const NoteBatchSettings& settings = {});

}  // namespace scenes
