#pragma once

#include <cstdint>
#include <vector>

#include "bike/bike_parameters.h"
#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class Collider;
class ModifiableContactPair;
class Rigidbody;
}  // namespace engine
class TrickController;
class Wheel;

// The player's bike: its one rigid body, driven each physics step from the driver's five controls, carried by
// two ray-suspended wheels, held still before the run, kept in the level's vertical plane, stopped after the
// goal, and killed by deadly triggers, deadly ground, rider hits, explosions and a fall far below the level.
//
// Pitch spin: the x component of the body's angular velocity in the bike's frame, rad/s; positive turns the
// nose down (the forward-flip sense).
class BikeController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    BikeController();
    ~BikeController() override;

    // Authored.
    std::vector<engine::Ref<Wheel>> Wheels;  // exactly two: 0 front, 1 rear
    TorqueParameters Torque;
    ForceParameters Force;
    PhysicsHAXParameters PhysicsHAX;
    std::vector<engine::Ref<engine::Collider>> CollidersToTurnOffOnHighSpeeds;
    float WheelieBonus = 1.5f;  // drive multiplier reached at 90 degrees of pitch against the ground
    engine::Ref<engine::SceneObject> ColliderParent;  // root of the rider's body colliders
    engine::Ref<engine::SceneObject> BikeLevel;       // yaw-only frame the camera follows

    // Events.
    engine::Event<> OnPlayerDied;
    engine::Event<> OnBikeDestroyed;
    engine::Event<float> OnJumpLanded;  // touchdown strength 0..1

    // Input, read from the run's context (BikeRunContext) each time.
    bool IsGameOver() const;
    bool IsPressingGas() const;
    bool IsPressingBrake() const;
    bool IsPressingFlipForward() const;
    bool IsPressingFlipBackward() const;
    bool IsPressingFlip() const { return IsPressingFlipForward() || IsPressingFlipBackward(); }
    // This step took a jump request.
    bool IsPressingJump() const { return isJumpDown_; }
    // The jump is held: from the step that took a request while the driver holds the control, and for
    // at least that step and the next, so that a sample of every second step sees every jump.
    bool IsJumpHeld() const { return jumpHeld_; }

    // Wheel state.
    bool IsRearOnGround() const;
    bool IsFrontWheelOnGround() const;
    bool IsAnyWheelOnGround() const { return IsRearOnGround() || IsFrontWheelOnGround(); }
    bool AreBothWheelsOnGround() const { return IsRearOnGround() && IsFrontWheelOnGround(); }
    bool IsDoingWheelie() const;
    bool IsOnMovingPhysicsPlatform() const;
    bool IsOnCustomGround() const;
    // The smaller of the wheels' factors; a wheel off custom ground counts as 1.
    float CustomGroundSlowingDownPercentage() const;

    bool IsAlive() const { return isAlive_; }
    bool IsGoalReached() const { return isGoalReached_; }
    bool AreWheelHoldPositionsSet() const { return wheelsHoldPositionSet_; }
    bool ShouldHoldStill() const;

    engine::Vector3 Position() const;
    engine::Vector3 Velocity() const;
    engine::Vector3 Forward() const;
    engine::Vector3 Up() const;
    engine::Rigidbody* Rigidbody() const { return rigidbody_; }
    ::TrickController* TrickController() const { return trickController_; }
    float YRotation() const { return currentYRotation; }
    float GetPlayerCurrentSpeed() const;
    engine::Vector3 GetPlayerVelocityVector() const { return Velocity(); }
    engine::Transform* GetRearVisualWheel() const;
    float RelativeMovingPlatformSpeed() const;

    // Garage stat bars.
    float GetAccelerationValue();
    float GetTorqueValue();
    float GetMaxSpeedValue() const { return Force.MaxSpeedKMH; }
    void DEBUG_SetValues(float force) { Force.MaxForce = force; }

    // Level path on curved levels: heading in degrees and the nearest path point.
    void UpdateCurvedPositionAndRotation(float yAngle, engine::Vector3 position);
    // Pins the bike at a start position until the run starts.
    void ForceHold(engine::Vector3 position);
    void SetBikeExploded() { KillPlayer(); }
    // A rider body part touched a solid collider.
    void SetBodyCollision(engine::SceneObject& bodyPart, engine::Collider& other);
    void ReceiveWheelCollision(float strength) { OnJumpLanded.Invoke(strength); }
    void SetWeelCollisionOnDeadlyStuff() { KillPlayer(); }

    // Steps of the physics pipeline, public for tests and tools.
    void UpdateGasAndBrake();
    void AddTorqueToWheel(int index, float amount);
    void UpdateTorque();
    void UpdateJump();
    void HAX_Physics();
    void ToggleHighSpeedColliders();
    void ForceBikeToCurvedPath();
    void HoldStill();
    void StopAfterGoal();
    void UpdateSlowDownZones();
    void UpdateMovingPhysicsPlatforms();

    // The level heading in degrees: a straight level's start heading, the path's on curved levels, the yaw at
    // creation without a level.
    float currentYRotation = 0.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    // Contact-modification hook: the rider's body slides without friction or bounce while alive.
    void ModificationEvent(engine::ModifiableContactPair& pair) const;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    float PitchSpin() const;
    engine::Vector3 BikeRight() const;
    Wheel* WheelAt(int index) const;
    void KillPlayer();
    void ReleaseHold();
    void SetCheckpoint(engine::SceneObject& checkpoint);
    void SetGoalReached(engine::Collider& goal);
    engine::Routine JumpRoutine();
    bool IsBodyCollider(std::uint64_t id) const;

    engine::Rigidbody* rigidbody_ = nullptr;
    ::TrickController* trickController_ = nullptr;
    bool isAlive_ = true;
    bool isGoalReached_ = false;
    bool fakeFlipBackward_ = false;
    bool isJumpDown_ = false;
    bool jumpHeld_ = false;
    int jumpHeldSteps_ = 0;  // full steps since the jump was taken
    engine::Vector3 up_;
    float prevAngularVelocity_ = 0.0f;
    bool isGoingHighSpeed_ = false;
    bool firstFullStepDone_ = false;
    engine::Vector3 planePoint_;
    bool wheelsHoldPositionSet_ = false;
    bool hasPrevCompressions_ = false;
    float prevCompressions_[2] = {0, 0};
    engine::RigidbodyConstraints constraints_ = engine::RigidbodyConstraints::None;
    std::vector<engine::Ref<engine::Collider>> bodyColliders_;
    std::vector<std::uint64_t> bodyColliderIDs_;
    engine::Vector3 previousPhysicsPlatformVelocity_;
    bool isSlowed_ = false;
    int modifierId_ = 0;
};
