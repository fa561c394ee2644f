#pragma once

// Bullet-side records of the physics world; only engine/physics sources include this.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// Our broadphase filter does not read the proxies' group and mask, so they carry query data instead:
// the group holds the object's layer bits and the mask says whether it is a trigger.
constexpr int kProxySolid = 1;
constexpr int kProxyTrigger = 2;
inline int ProxyGroup(std::uint32_t layers) {
    return static_cast<int>(layers);
}

// Marks the placeholder child of a compound with no solid collider.
constexpr int kPlaceholderShapeIndex = -7;

// What a Bullet collision object stands for; its user pointer points here.
struct ObjectTag {
    BodyRec* body = nullptr;          // the body it moves with, or null (static)
    ColliderRec* collider = nullptr;  // the collider for single-collider objects; null for a body's compound
    std::uint32_t layersPresent = 0;  // bits of the layers of its colliders
    std::uint32_t collidesWith = 0;   // union of the matrix rows of those layers
    bool trigger = false;
};

struct ColliderRec {
    int id = 0;
    void* user = nullptr;
    std::uint64_t instanceId = 0;
    PhysicsWorld* world = nullptr;
    ShapeSpec spec;
    ColliderSettings settings;
    bool enabled = true;
    Pose pose;  // static: transform's world pose; attached: pose in the body object's frame
    BodyRec* body = nullptr;
    btTransform shapeOffset;  // centre offset and capsule axis, in the transform's unscaled frame
    std::unique_ptr<btCollisionShape> shape;  // null when the shape data is unusable
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers on bodies
    ObjectTag tag;
    float volume = 0.0f;
    bool inWorld = false;
    bool movedThisStep = false;  // static: added or moved since the last step's events
    bool warnedConcaveDynamic = false;
};

struct BodyRec {
    int id = 0;
    void* user = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> placeholder;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    std::vector<ColliderRec*> colliders;  // attached, by id
    std::vector<JointRec*> joints;        // joints that use this body on either side
    std::vector<int> modifiers;           // contact-modifier ids
    // In the Bullet world. A kinematic body with no collider switched on is kept out: nothing can touch it
    // and it moves nothing, so it need not cost the broadphase.
    bool inWorld = false;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;
    int solverIterations = 6;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    float sleepLinear = -1.0f;  // own sleep thresholds; negative: the world's
    float sleepAngular = -1.0f;

    // Mass properties from the colliders (per unit mass) and the overrides.
    Vector3 computedCom;
    Quaternion computedInertiaRotation;
    Vector3 unitInertia{1, 1, 1};
    bool comOverridden = false;
    Vector3 comOverride;
    bool inertiaOverridden = false;
    Vector3 inertiaOverride;
    bool inertiaRotationOverridden = false;
    Quaternion inertiaRotationOverride;
    btTransform principal = btTransform::getIdentity();  // Bullet body frame in the object frame
    btTransform principalInverse = btTransform::getIdentity();
    bool hasAttachedTriggers = false;

    // Accumulated for the next step; mayHavePending is set by every push (zero ones included).
    bool mayHavePending = false;
    Vector3 force, acceleration, impulse, velocityChange;
    Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    bool hasTargetPosition = false;
    bool hasTargetRotation = false;
    Vector3 targetPosition;
    Quaternion targetRotation;
    // Kinematic: the velocities it travels at each step that has no target of its own.
    Vector3 kinematicVelocity;
    Vector3 kinematicAngularVelocity;

    Pose previousPose;
    bool previousIsPose = false;  // a step passed the body by: its previous pose is its pose
    bool wasActive = true;        // awake when the last step began
    // Dormant and moved by its owner, who gives the pose when the world asks (PhysicsWorld::DeferPose).
    bool poseDeferred = false;
    // Bumped whenever the Bullet pose may have changed (a step it was awake in, a teleport, a rebuild).
    std::uint64_t poseVersion = 1;
    bool touchedThisStep = true;  // rebuilt since the last step's events (its pairs were dropped)
    bool sleepRequested = false;  // Sleep() came before a pending rebuild, which then keeps the body asleep
    // Per-step bookkeeping: a body asleep through the last two steps and left alone is skipped by the step's
    // loops, so the world's lists say which bodies need a look.
    bool stirred = false;       // in the list of bodies given work since the last step's start
    bool poseListed = false;    // in the list of bodies whose pose version changed since it was last taken
    std::size_t listIndex = 0;  // place in the id-ordered body list
    Vector3 preSolveVelocity;
    bool dirty = true;  // compound or mass properties need a rebuild
};

struct JointRec {
    int id = 0;
    void* user = nullptr;
    BodyRec* body = nullptr;
    BodyRec* connected = nullptr;
    JointDesc desc;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    bool broken = false;
    bool inWorld = false;    // given to the solver (held out while neither side can move)
    bool heldApart = false;  // held out, with the two bodies kept from colliding by hand
};

struct PhysicsWorld::Internals {
    struct Modifier {
        BodyRec* body = nullptr;
        std::function<void(ModifiableContactPair&)> hook;
    };
    std::map<int, Modifier> modifiers;
    int nextModifierId = 1;

    // Collider pairs in contact at the end of the last step, sorted by (low id, high id, trigger).
    struct PairState {
        int lo = 0;
        int hi = 0;
        bool trigger = false;
        ColliderRec* a = nullptr;
        ColliderRec* b = nullptr;
    };
    std::vector<PairState> pairs;
    std::vector<PairState> nextPairs;

    // Scratch of GatherEvents, kept for its capacity.
    struct Entry {
        int lo = 0;
        int hi = 0;
        bool trigger = false;
        ColliderRec* a = nullptr;
        ColliderRec* b = nullptr;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        Vector3 impulse;
        bool awake = false;
    };
    std::vector<Entry> entries;
    std::vector<WorldContact> contacts;
};

// Resolves the collider a contact or ray hit on `object` belongs to (compound child or own collider).
ColliderRec* ResolveCollider(const btCollisionObject* object, int partId, int index);

}  // namespace engine
