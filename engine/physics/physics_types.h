#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// How AddForce/AddTorque read their argument. Values are the stored numbers content uses.
enum class ForceMode {
    Force = 0,           // newtons, spread over the step: dv = F / m * dt
    Impulse = 1,         // newton-seconds, at once: dv = F / m
    VelocityChange = 2,  // m/s, at once, mass ignored
    Acceleration = 5,    // m/s^2, spread over the step, mass ignored
};

// Bit flags freezing world-axis motion of a body.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

// Interpolate shows the body between its last two physics poses while frames run faster than steps.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// Whether a query sees trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// When two materials name different modes, the higher priority wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;  // 0..1 and above, while sliding
    float staticFriction = 0.6f;   // while (nearly) at rest
    float bounciness = 0.0f;       // 0 (no bounce) .. 1
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

// Combines two coefficients the way the two materials' modes ask.
float CombinePhysicValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

// Triangle data for a mesh collider; indices are three per triangle.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    int triangleIndex = -1;  // for mesh colliders, else -1
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, or null for static colliders
    Transform* transform = nullptr;  // the body's transform, else the collider's
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;           // unit, pointing from the other collider toward this one
    float separation = 0.0f;  // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive; "other" is the collider on the far side of the contact.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity;  // other body's velocity minus this one's, before the step's contact solve
    Vector3 impulse;           // total impulse the contact applied to this side in the step (N*s)
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
    // Copies up to maxCount points into out; returns the number copied.
    int GetContacts(ContactPoint* out, int maxCount) const;
};

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

struct SoftJointLimit {
    float limit = 0.0f;  // metres for linear limits, degrees for angular ones
    float bounciness = 0.0f;
    float contactDistance = 0.0f;
};

// A spring above zero makes the limit soft.
struct SoftJointLimitSpring {
    float spring = 0.0f;
    float damper = 0.0f;
};

struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::max();
};

struct JointLimits {
    float min = 0.0f;  // degrees
    float max = 0.0f;
    float bounciness = 0.0f;
};

struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;  // degrees
};

struct JointMotor {
    float targetVelocity = 0.0f;  // degrees per second
    float force = 0.0f;
    bool freeSpin = false;
};

}  // namespace engine
