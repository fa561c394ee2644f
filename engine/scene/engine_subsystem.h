#pragma once

namespace engine {

// A part of the engine that runs in fixed places of the frame (see Engine::Frame). Override what is needed.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;

    // 1: read the window's or the script's input.
    virtual void PollInput() {}
    // 3: once per fixed step, after FixedUpdate and the fixed-step routines; raises trigger and collision
    // callbacks.
    virtual void PhysicsStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    // 6: animators and tweens; deltaTime is scaled, unscaledDeltaTime is not.
    virtual void Animate(float deltaTime, float unscaledDeltaTime) {
        (void)deltaTime;
        (void)unscaledDeltaTime;
    }
    // 8: after LateUpdate.
    virtual void UpdateCameras(float deltaTime) { (void)deltaTime; }
    // 9: layout and pointer dispatch.
    virtual void UpdateUI(float deltaTime) { (void)deltaTime; }
    // 10.
    virtual void Render() {}
    // After the end-of-frame routines, before deferred destroys.
    virtual void EndFrame() {}
};

}  // namespace engine
