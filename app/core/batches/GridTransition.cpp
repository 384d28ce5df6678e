/*
 * Poses the grid object each frame in two stages. While ingame is set, FollowBatch tweens it to
 * the controller's xPos and zPos, with the height, rotation and screen fade chosen by isBirdView,
 * a flag that ColliderContainer writes. Zoom then runs regardless of ingame and writes
 * localPosition directly for the intro and the game-over popup.
 */
#include "app/core/batches/GridTransition.h"

#include <cmath>

#include "app/core/notes/NotefallController.h"
#include "app/play/TouchObj.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Vector3;

bool Touching() { return TouchObj::Instance && TouchObj::Instance->isTouched; }

// Moves `from` towards `to` by at most `maxStep` (no step when it is not positive).
Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep) {
    // Written as a negated test so that a NaN step also leaves the position unchanged.
    if (!(maxStep > 0)) return from;
    const Vector3 d = to - from;
    const float dist = d.Magnitude();
    // Landing exactly on the target prevents overshoot and keeps a zero distance out of the
    // division below. From z 5 to z 0 with a step of 2, the factor is 0.4 and the result z 3.
    if (dist <= maxStep) return to;
    return from + d * (maxStep / dist);
}

}  // namespace

void GridTransition::Awake() {
    if (!instance) instance = this;
}

void GridTransition::Start() { isIntro = true; }

void GridTransition::Update() {
    if (ingame) FollowBatch();
    Zoom();
}

void GridTransition::FollowBatch() {
    NotefallController* nc = NotefallController::instance.Get();
    // Without a controller the grid keeps its own x and z.
    const float x = nc ? static_cast<float>(nc->xPos) : transform().localPosition.x;
    const float z = nc ? static_cast<float>(nc->zPos) : transform().localPosition.z;
    const float frame = engine::Time::deltaTime;
    if (isBirdView) {
        MoveTo({x, birdViewPos.y, z}, speed * frame);
        RotateTo(birdViewRot, rotSpeed);
        engine::Log::Info("changing alpha to 150");
        FadeScreen(1);
        return;
    }
    defaultPos = {x, 0.01f, z};
    const bool alpha91 = youtubeMesh && youtubeMesh->material() &&
                         youtubeMesh->material()->GetColor(kScreenColour).a == 91;
    if (Touching() || alpha91) return;
    engine::Log::Info("changing alpha to 91");
    FadeScreen(0.25f);
    MoveTo(defaultPos, speed * frame);
    RotateTo(currentRot, rotSpeed);
}

void GridTransition::Zoom() {
    const float frame = engine::Time::deltaTime;
    // Only z is set here; x and y stay as the last intro step left them, and the game-over move
    // heads there too.
    currentPos.z = zoomOutLength;
    if (gameOverPopUp && gameOverPopUp->activeInHierarchy()) {
        // Cleared before the isIntro test below, so the zoom-in cannot pull against the zoom-out
        // in the same frame.
        isIntro = false;
        ingame = false;
        isBirdView = false;
        transform().localPosition = MoveTowards(transform().localPosition, currentPos, zoomOutSpeed * frame);
    }
    if (isIntro) ZoomInStep();
}

void GridTransition::ZoomInStep() {
    engine::Transform& t = transform();
    currentPos = {t.localPosition.x, t.localPosition.y, zoomInLength};
    // Reaching the target does not clear isIntro; further steps simply hold the grid there.
    t.localPosition = MoveTowards(t.localPosition, currentPos, introSpeed * engine::Time::deltaTime);
}

void GridTransition::FarPoint() {
    engine::Transform& t = transform();
    t.localPosition = {t.localPosition.x, t.localPosition.y, 5};
}

engine::Task GridTransition::IntroAnimation() {
    ZoomInStep();
    co_await engine::NextFrame();
}

void GridTransition::MoveTo(Vector3 target, float duration) {
    move_.Kill();
    move_ = engine::DOLocalMove(transform(), target, duration);
}

void GridTransition::RotateTo(Vector3 euler, float duration) {
    rotate_.Kill();
    rotate_ = engine::DOLocalRotate(transform(), euler, duration);
}

void GridTransition::FadeScreen(float alpha) {
    if (!youtubeMesh) return;
    fade_.Kill();
    fade_ = engine::DOFade(*youtubeMesh, kScreenColour, alpha, 0.1f);
}
