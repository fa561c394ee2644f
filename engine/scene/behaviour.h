#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Collider;
struct Collision;

// A component with game logic. The engine calls, on the main thread:
//   Awake       once, when the object is first active in the hierarchy (even if the behaviour is disabled)
//   OnEnable    each time it becomes enabled on an active object
//   Start       once, before the first FixedUpdate/Update after it was first enabled
//   FixedUpdate every fixed step (0.02 s of scaled time), Update and LateUpdate every frame
//   OnDisable   when disabled, deactivated or destroyed after OnEnable
//   OnDestroy   when destroyed, if Awake ran
// A behaviour made during a frame gets Awake/OnEnable at once and its first Update in the next pass that
// runs after its Start (an object made in Update is updated from the next frame on).
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, with OnEnable delivered.
    bool isActiveAndEnabled() const { return enableDelivered_; }

    // Runs the routine at once up to its first wait and then from the frame loop. Refused (error line)
    // while the object is inactive. The routine stops when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The per-frame calls a behaviour of type T can need: those T, or a class between it and Behaviour,
    // declares. The frame's passes skip the rest, whose calls would only reach the empty defaults here.
    enum FramePass : std::uint8_t {
        kFixedUpdatePass = 1,
        kUpdatePass = 2,
        kLateUpdatePass = 4,
        kEveryPass = 7
    };
    template <class T>
    static constexpr std::uint8_t FramePassesOf();
    // Called by whatever makes a behaviour knowing its type; one made otherwise is called in every pass, as
    // is one whose type is not T itself (a subclass may declare more).
    template <class T>
    static void KnowFramePasses(T& behaviour) {
        if (typeid(behaviour) == typeid(T)) behaviour.framePasses_ = FramePassesOf<T>();
    }

    // Physics callbacks, raised by the physics subsystem after each step.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }

    // Raised by the application layer.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The engine waits, reachable unqualified inside member routines.
    static RoutineWaitAwaiter NextFrame() { return engine::NextFrame(); }
    static RoutineWaitAwaiter WaitFrames(int n) { return engine::WaitFrames(n); }
    static RoutineWaitAwaiter WaitSeconds(float s) { return engine::WaitSeconds(s); }
    static RoutineWaitAwaiter WaitSecondsRealtime(float s) { return engine::WaitSecondsRealtime(s); }
    static RoutineWaitAwaiter WaitFixedStep() { return engine::WaitFixedStep(); }
    static RoutineWaitAwaiter WaitEndOfFrame() { return engine::WaitEndOfFrame(); }
    static RoutineWaitAwaiter WaitUntil(std::function<bool()> c) { return engine::WaitUntil(std::move(c)); }
    static RoutineWaitAwaiter WaitWhile(std::function<bool()> c) { return engine::WaitWhile(std::move(c)); }

private:
    friend class Lifecycle;
    friend class Engine;
    friend class RoutineScheduler;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;
    bool startQueued_ = false;
    bool registered_ = false;
    int routineCount_ = 0;
    std::uint32_t updateIndex_ = 0;  // position in the engine's behaviour list
    std::uint8_t framePasses_ = kEveryPass;
};

template <class T>
constexpr std::uint8_t Behaviour::FramePassesOf() {
    using Default = void (Behaviour::*)();
    std::uint8_t passes = 0;
    // A declaration out of reach here (private in T, or ambiguous) counts as one that needs the call.
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Default>; })
        passes |= kFixedUpdatePass;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Default>; })
        passes |= kUpdatePass;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Default>; })
        passes |= kLateUpdatePass;
    return passes;
}

}  // namespace engine
