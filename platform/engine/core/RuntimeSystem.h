#pragma once
// A subsystem that takes part in the frame at fixed points (physics, input, tweens, audio).
namespace engine {

class SceneObject;

class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    // Start of a frame, once the clock has advanced.
    virtual void BeginFrame(double unscaledDeltaTime) { (void)unscaledDeltaTime; }
    // After the FixedUpdates of one physics step: overlap detection and trigger callbacks.
    virtual void PhysicsStep() {}
    // Input for this frame, before Update.
    virtual void ProcessInput() {}
    // After the frame tasks, before LateUpdate.
    virtual void UpdateTweens() {}
    // After deferred destroys: the frame is complete (offline audio renders the frame here).
    virtual void EndOfFrame(double unscaledDeltaTime) { (void)unscaledDeltaTime; }
    // An object is about to be destroyed (its components are still there).
    virtual void OnObjectDestroyed(SceneObject&) {}
    // An object has just been given another parent.
    virtual void OnParentChanged(SceneObject&) {}
};

}  // namespace engine
