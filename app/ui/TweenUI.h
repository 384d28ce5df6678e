#pragma once
// Animates a popup or panel between two reference transforms: in from `start` to `end`, out
// from `end` to `start`, each along its own curve and duration. In pop mode the object grows
// by the curve's value instead (scale (c, c, c)) and the other switches are off.
#include "app/ui/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class TweenUI : public engine::Component {
public:
    // Scene settings: what to animate, how, and between which references.
    bool tweenPosition = false;
    bool tweenScale = false;
    bool tweenRotation = false;
    bool tweenAlpha = false;  // the curve's value becomes the alpha of the images and texts below
    bool tweenPop = false;
    AnimationCurve curveIn = AnimationCurve::Linear(0, 0, 1, 1);
    float durationIn = 0.3f;
    AnimationCurve curveOut = AnimationCurve::Linear(0, 0, 1, 1);
    float durationOut = 0.3f;
    engine::Ref<engine::Transform> start;
    engine::Ref<engine::Transform> end;
    engine::Ref<engine::Image> backgroundImage;
    float backgroundAlpha = 1;

    // Run state.
    float t = 0;  // seconds into the running tween
    bool isTween = false;
    engine::Ref<engine::Transform> start0;
    engine::Ref<engine::Transform> end0;
    bool isOut = false;  // the last tween started was a tween-out
    AnimationCurve curve;
    bool showOnce = false;  // the running tween has taken its first step
    float duration = 0;

    void Start() override;
    void Update() override;

    // Neither resets `t`: a tween started while another runs continues from its elapsed time.
    void TweenIn();
    void TweenOut();
    // Enables or disables every image, button and text on and below this object.
    void toggleUI(bool etat);
    // Sets the alpha of every image and text on and below this object; the background image
    // takes `backgroundAlpha` instead.
    void fadeAlpha(float val);

private:
    void Init();
    void Begin(engine::Transform* from, engine::Transform* to, const AnimationCurve& c, float seconds);
};
