#pragma once
// Pose of the play grid during a song: the bird's-eye view during rests, the normal view
// otherwise (both at the current batch's x and z), the intro zoom-in and the game-over
// zoom-out. Acts on its own scene object.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

namespace engine {
class MeshRenderer;
}

class GridTransition : public engine::Component {
public:
    static inline engine::Ref<GridTransition> instance;

    // The colour property of the video screen's material that the fades act on.
    static constexpr const char* kScreenColour = "_Color";

    engine::Ref<engine::MeshRenderer> youtubeMesh;  // the lesson-video screen
    engine::Vector3 defaultPos, birdViewPos, birdViewRot, currentPos, currentRot, farPoint, localPos;
    float speed = 0, rotSpeed = 0, introSpeed = 0, zoomInLength = 0, zoomOutLength = 0, zoomOutSpeed = 0;
    bool isBirdView = false, ingame = false, isIntro = false, isZoom = false;
    engine::Ref<engine::SceneObject> gameOverPopUp;
    engine::MaterialPtr mat;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Puts the grid at its far point (z 5) for the intro.
    void FarPoint();
    // One zoom-in step, then one frame.
    engine::Task IntroAnimation();

private:
    void FollowBatch();
    void Zoom();
    void ZoomInStep();
    void MoveTo(engine::Vector3 target, float duration);
    void RotateTo(engine::Vector3 euler, float duration);
    void FadeScreen(float alpha);

    // One pose tween of each kind at a time: a newer one replaces the one under way.
    engine::Tween move_, rotate_, fade_;
};
