/*
 * Moves, scales, rotates or fades an object along a curve, frame by frame. TweenIn and TweenOut
 * hand their ends, curve and duration to Begin; Update then advances t, applies the switched-on
 * effects and calls Init when the time is over. Init therefore serves both as first set-up and as
 * the end of each tween.
 */
#include "app/ui/TweenUI.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Every live T on `root` and below it, inactive objects included.
template <class T, class Fn>
void ForEachBelow(engine::SceneObject& root, Fn&& fn) {
    for (T* c : root.GetComponents<T>()) fn(*c);
    for (engine::Transform* child : root.transform().children()) ForEachBelow<T>(child->gameObject(), fn);
}

// The factor is not clamped, so a curve value above 1 overshoots the target.
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float c) { return a + (b - a) * c; }

}  // namespace

void TweenUI::Start() {
    // A tween asked for before the first frame (the object was just shown for it) keeps running.
    if (!isTween) Init();
}

void TweenUI::Init() {
    t = 0;
    isTween = false;
    showOnce = false;
    if (tweenPop) {
        tweenPosition = tweenScale = tweenRotation = tweenAlpha = false;
        gameObject().SetActive(true);
        start = &transform();
        end = &transform();
    } else if (isOut) {
        // The object is switched off only when the tween-out is over, so that it stays visible
        // while it moves.
        gameObject().SetActive(false);
    }
}

// Since t is kept, a tween-out begun 0.1 s into a tween-in, with 0.3 s for each, starts a third of
// the way along its own curve.
void TweenUI::Begin(engine::Transform* from, engine::Transform* to, const AnimationCurve& c, float seconds) {
    start0 = from;
    end0 = to;
    curve = c;
    duration = seconds;
    isTween = true;
}

void TweenUI::TweenIn() {
    // A finished tween-out may have left the object inactive.
    gameObject().SetActive(true);
    isOut = false;
    Begin(start.Get(), end.Get(), curveIn, durationIn);
}

void TweenUI::TweenOut() {
    isOut = true;
    Begin(end.Get(), start.Get(), curveOut, durationOut);
}

void TweenUI::Update() {
    if (!isTween) return;
    showOnce = true;
    t += engine::Time::smoothDeltaTime;
    // A duration of zero jumps to the end of the curve instead of dividing by zero. The last step
    // can pass 1: 0.32 s of 0.3 s gives about 1.07.
    const float p = duration > 0 ? t / duration : 1.0f;
    const float c = curve.Evaluate(p);
    engine::Transform& self = transform();
    engine::Transform* from = start0.Get();
    engine::Transform* to = end0.Get();
    // Both references are read on each step, so a tween follows them if they move.
    if (from && to) {
        if (tweenPosition) self.SetPosition(Lerp(from->position(), to->position(), c));
        if (tweenScale) self.localScale = Lerp(from->localScale, to->localScale, c);
        if (tweenRotation) {
            // Component by component, no slerp and no normalising of the blend itself.
            const engine::Quaternion a = from->rotation();
            const engine::Quaternion b = to->rotation();
            self.SetRotation({a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c,
                              a.w + (b.w - a.w) * c});
        }
    }
    if (tweenPop) self.localScale = {c, c, c};
    if (tweenAlpha) fadeAlpha(c);
    // Tested after the effects are applied, so the last step is drawn before Init clears the run
    // state.
    if (t > duration) Init();
}

void TweenUI::toggleUI(bool etat) {
    ForEachBelow<engine::Image>(gameObject(), [etat](engine::Image& i) { i.SetEnabled(etat); });
    ForEachBelow<engine::Button>(gameObject(), [etat](engine::Button& b) { b.SetEnabled(etat); });
    ForEachBelow<engine::Text>(gameObject(), [etat](engine::Text& x) { x.SetEnabled(etat); });
}

void TweenUI::fadeAlpha(float val) {
    engine::Image* background = backgroundImage.Get();
    // Without a background image no address matches and every image takes the faded value.
    ForEachBelow<engine::Image>(gameObject(), [&](engine::Image& i) { i.color.a = &i == background ? backgroundAlpha : val; });
    ForEachBelow<engine::Text>(gameObject(), [val](engine::Text& x) { x.color.a = val; });
}
