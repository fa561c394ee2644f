#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/physics/contact_modification.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

namespace detail {
template <class>
struct Reflect;
}  // namespace detail

struct BodyRec;
class PhysicsSystem;

// A simulated body: the colliders on its object and on children without a body of their own form
// its shape, and its centre of mass and inertia come from them unless set. Settings apply at once.
class Rigidbody : public Component {
    template <class>
    friend struct ::engine::detail::Reflect;  // reflection writes the authored fields

public:
    Rigidbody();
    ~Rigidbody() override;

    // Grows whenever a Rigidbody is made or destroyed anywhere, so that a lookup of an object's body can
    // be kept until it changes.
    static std::uint64_t Generation();

    float Mass() const { return mass; }  // kg
    void SetMass(float value);
    // Linear damping per second: each step velocity *= max(0, 1 - drag * dt).
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }  // default 0.05
    void SetAngularDrag(float value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    // Kinematic bodies ignore forces and move only by MovePosition/MoveRotation, by a velocity set on them
    // (travelled each step without a move target) or by their transform. Switching either way stops them.
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyInterpolation Interpolation() const { return interpolation; }
    void SetInterpolation(RigidbodyInterpolation value) { interpolation = value; }
    CollisionDetectionMode GetCollisionDetectionMode() const { return collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints value);
    // rad/s, default 7.
    float MaxAngularVelocity() const { return maxAngularVelocity; }
    void SetMaxAngularVelocity(float value);
    // Solver passes for the island this body is in (the largest wins), default 6.
    int SolverIterations() const { return solverIterations; }
    void SetSolverIterations(int value);

    // m/s, world space; a kinematic body reports how it moved in the last step.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 value);
    // rad/s, world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 value);
    // Velocity of the body's material at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // In the object's frame (unscaled); from the colliders unless set.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    Vector3 InertiaTensor() const;  // principal moments, kg*m^2
    void SetInertiaTensor(Vector3 value);
    Quaternion InertiaTensorRotation() const;
    void SetInertiaTensorRotation(Quaternion value);
    void ResetInertiaTensor();

    // The body's pose (the transform follows after each step). A kinematic body with no collider switched on
    // and nothing to do in a step is posed from its transform when asked.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports, with no velocity resulting.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    // Kinematic: travel there during the next step, pushing what is in the way. Dynamic: teleport.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);  // in the body's own axes
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // A push away from `position` that falls linearly to zero at `radius` (0: no fall-off), applied at
    // the centre of mass; the centre is lowered by upwardsModifier so that bodies are lifted.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Speeds below which the body may fall asleep (m/s, rad/s): 0 keeps it awake, negative (the default)
    // takes the world's (PhysicsWorld::Sleeping).
    void SetSleepThresholds(float linearSpeed, float angularSpeed);
    float SleepLinearThreshold() const { return sleepLinearThreshold; }
    float SleepAngularThreshold() const { return sleepAngularThreshold; }
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Contact modification: hook sees each contact point of pairs between this body's colliders and
    // others when one of the two colliders has modifiable contacts (Collider::SetHasModifiableContacts),
    // with this body's collider as "this". It runs inside the physics step and may only use the pair.
    int AddContactModifier(std::function<void(ModifiableContactPair&)> hook);
    void RemoveContactModifier(int id);

    // Internal.
    BodyRec* rec() const { return rec_; }

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class PhysicsSystem;

    PhysicsWorld* World() const;
    void CreateRec();
    void DestroyRec();

    // Authored fields.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;
    int solverIterations = 6;
    float sleepLinearThreshold = -1.0f;   // m/s; negative: the world's
    float sleepAngularThreshold = -1.0f;  // rad/s

    BodyRec* rec_ = nullptr;
    PhysicsSystem* system_ = nullptr;
    struct Modifier {
        int id;
        int worldId;
        std::function<void(ModifiableContactPair&)> hook;
    };
    std::vector<Modifier> modifiers_;
    int nextModifierId_ = 1;
    // Transform bookkeeping of PhysicsSystem.
    std::uint32_t writtenChangeCount_ = 0;
    Pose writtenPose_;
    std::uint64_t writtenPoseVersion_ = 0;  // the world's pose version writtenPose_ was compared at
    bool interpolated_ = false;
    std::uint32_t interpolatedChangeCount_ = 0;
    std::size_t orderIndex_ = 0;  // place in PhysicsSystem's parents-first order
};

}  // namespace engine
