/*
 * Reads and writes the property a tween animates, chosen by the tween's kind. Callers check Alive
 * first, since the other functions follow the target references without testing them. The start
 * value is stored once, each step blends from it towards the target, and the finish writes the
 * target value directly.
 */
#include "engine/tween/TweenTargets.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace engine {
namespace {

// k is not limited: from 0 to 10, k = 1.1 gives 11, so a curve can pass the target and come back.
float Lerp(float a, float b, float k) { return a + (b - a) * k; }
Vector3 Lerp(Vector3 a, Vector3 b, float k) { return a + (b - a) * k; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Spherical interpolation without clamping k, so overshooting curves overshoot the rotation too.
Quaternion Slerp(Quaternion a, Quaternion b, float k) {
    float d = Quaternion::Dot(a, b);
    if (d < 0) {  // the shorter way round
        // A quaternion and its negative are the same rotation, so flipping b changes the path but
        // not the destination.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations the sine divided by below approaches 0, so a normalised straight
    // blend replaces it. This also keeps a dot product rounded above 1 away from acos, which would
    // return NaN.
    if (d > 0.9995f) {
        return Quaternion{Lerp(a.x, b.x, k), Lerp(a.y, b.y, k), Lerp(a.z, b.z, k),
                          Lerp(a.w, b.w, k)}
            .Normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    // The weights are 1 and 0 at k = 0, and 0 and 1 at k = 1; for theta of 90 degrees and k = 0.5
    // both are about 0.707.
    const float wa = std::sin((1 - k) * theta) / s;
    const float wb = std::sin(k * theta) / s;
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                      wa * a.w + wb * b.w}
        .Normalized();
}

void SetMaterialAlpha(const TweenState& s, float alpha) {
    auto m = s.material.lock();
    // Reads the current colour each time, so red, green and blue changes made during the fade are
    // kept.
    Color c = m->GetColor(s.property);
    c.a = Clamp01(alpha);
    m->SetColor(s.property, c);
}

}  // namespace

bool TweenTargets::Alive(const TweenState& s) {
    // A linked tween ends with its linked object even if its own target still exists.
    if (s.linked && !s.link) return false;
    switch (s.kind) {
        case TweenKind::LocalMove:
        case TweenKind::LocalRotate:
        case TweenKind::LocalScale:
            return static_cast<bool>(s.transform);
        case TweenKind::FillAmount:
        case TweenKind::ImageFade:
            return static_cast<bool>(s.image);
        case TweenKind::MaterialFade:
            return !s.material.expired();
        case TweenKind::Float:
            return true;
    }
    return false;
}

void TweenTargets::TakeStart(TweenState& s) {
    switch (s.kind) {
        case TweenKind::LocalMove:
            s.from = s.transform->localPosition;
            break;
        case TweenKind::LocalScale:
            s.from = s.transform->localScale;
            break;
        case TweenKind::LocalRotate:
            // Both forms are stored: Apply uses the quaternions in Fast mode and the Euler angles
            // otherwise.
            s.fromRotation = s.transform->localRotation;
            s.toRotation = Quaternion::Euler(s.to);
            s.from = s.transform->localEulerAngles();
            break;
        case TweenKind::FillAmount:
            s.from.x = s.image->fillAmount;
            break;
        case TweenKind::ImageFade:
            s.from.x = s.image->color.a;
            break;
        case TweenKind::MaterialFade: {
            auto m = s.material.lock();
            // A missing property is only reported, once per tween; the tween still runs.
            if (!m->HasProperty(s.property))
                Log::Warning("Material '" + m->name + "' doesn't have a color property '" +
                             s.property + "'");
            s.from.x = m->GetColor(s.property).a;
            break;
        }
        case TweenKind::Float:
            break;
    }
}

void TweenTargets::Apply(const TweenState& s, float k) {
    switch (s.kind) {
        case TweenKind::LocalMove:
            s.transform->localPosition = Lerp(s.from, s.to, k);
            break;
        case TweenKind::LocalScale:
            s.transform->localScale = Lerp(s.from, s.to, k);
            break;
        case TweenKind::LocalRotate:
            // From 0 to 360 degrees about y, Fast stays still because both ends are the same
            // orientation, while blending the angles makes a full turn.
            s.transform->localRotation = s.rotateMode == RotateMode::Fast
                                             ? Slerp(s.fromRotation, s.toRotation, k)
                                             : Quaternion::Euler(Lerp(s.from, s.to, k));
            break;
        case TweenKind::FillAmount:
            // Overshoot is cut here: from 0.2 to 1, k = 1.1 gives 1.08, stored as 1.
            s.image->fillAmount = Clamp01(Lerp(s.from.x, s.to.x, k));
            break;
        case TweenKind::ImageFade:
            s.image->color.a = Clamp01(Lerp(s.from.x, s.to.x, k));
            break;
        case TweenKind::MaterialFade:
            SetMaterialAlpha(s, Lerp(s.from.x, s.to.x, k));
            break;
        case TweenKind::Float:
            break;
    }
}

// Blending with k = 1 can miss the target by a rounding error, so the end value is written as it
// is.
void TweenTargets::ApplyEnd(const TweenState& s) {
    switch (s.kind) {
        case TweenKind::LocalMove:
            s.transform->localPosition = s.to;
            break;
        case TweenKind::LocalScale:
            s.transform->localScale = s.to;
            break;
        case TweenKind::LocalRotate:
            s.transform->localRotation = Quaternion::Euler(s.to);
            break;
        case TweenKind::FillAmount:
            s.image->fillAmount = s.to.x;
            break;
        case TweenKind::ImageFade:
            s.image->color.a = s.to.x;
            break;
        case TweenKind::MaterialFade:
            SetMaterialAlpha(s, s.to.x);
            break;
        case TweenKind::Float:
            break;
    }
}

}  // namespace engine
