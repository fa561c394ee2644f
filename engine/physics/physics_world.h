#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/physics/contact_modification.h"
#include "engine/physics/physics_types.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btRigidBody;
class btTransform;

namespace engine {

struct BodyRec;
struct ColliderRec;
struct JointRec;
class ContactSolver;
class IndexedPairCache;

// A position and rotation in world space (or in a parent's frame where said).
struct Pose {
    Vector3 position;
    Quaternion rotation;
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh, ConvexMesh };

// Shape of one collider in its transform's frame; the world applies `scale` (the lossy scale).
struct ShapeSpec {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;         // offset in the transform's local (scaled) frame
    Vector3 size{1, 1, 1};  // box edge lengths
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule, end to end
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const MeshData> mesh;
    Vector3 scale{1, 1, 1};
};

// When bodies fall asleep: a body whose speeds stay below both thresholds for `time` seconds wants to
// sleep, and an island of touching bodies sleeps once all of them want to. Sleeping bodies cost nothing
// until something touches or pushes them.
struct SleepSettings {
    float linearSpeed = 0.2f;   // m/s
    float angularSpeed = 0.5f;  // rad/s
    float time = 1.0f;          // s
};

struct ColliderSettings {
    bool isTrigger = false;
    bool hasModifiableContacts = false;
    int layer = 0;
    std::shared_ptr<const PhysicMaterial> material;  // null: the default material
};

struct WorldHit {
    ColliderRec* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    int triangleIndex = -1;
};

struct WorldContact {
    Vector3 point;
    Vector3 normal;  // from b toward a
    float separation = 0.0f;
};

enum class ContactPhase { Enter, Stay, Exit };

// One pair of colliders starting, continuing or ending contact (or trigger overlap) in the last step.
struct PairEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;
    ColliderRec* a = nullptr;
    ColliderRec* b = nullptr;
    std::vector<WorldContact> contacts;  // empty for triggers and exits
    Vector3 impulseOnA;
    Vector3 velocityA;  // linear velocities before the contact solve
    Vector3 velocityB;
};

enum class JointKind { Configurable, Fixed, Hinge };

// Joint settings; frames are given in each body's object frame (unscaled); a missing connected
// body means the world, and its frame is then a world pose.
struct JointDesc {
    JointKind kind = JointKind::Configurable;
    Pose frameOnBody;
    Pose frameOnConnected;
    ConfigurableJointMotion linear[3] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                         ConfigurableJointMotion::Free};
    ConfigurableJointMotion angular[3] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free};
    SoftJointLimit linearLimit;
    SoftJointLimitSpring linearLimitSpring;
    SoftJointLimit lowAngularXLimit;
    SoftJointLimit highAngularXLimit;
    SoftJointLimitSpring angularXLimitSpring;
    SoftJointLimit angularYLimit;
    SoftJointLimit angularZLimit;
    SoftJointLimitSpring angularYZLimitSpring;
    JointDrive drive[3];       // x, y, z
    JointDrive angularXDrive;  // about the primary axis
    JointDrive angularYZDrive;
    Vector3 targetPosition;  // this body's anchor relative to the connected anchor, joint frame
    Quaternion targetRotation;
    // Hinge: free (or limited) about the frame's x axis.
    bool useLimits = false;
    JointLimits limits;
    bool useSpring = false;
    JointSpring spring;
    bool useMotor = false;
    JointMotor motor;
    bool enableCollision = false;
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
};

// The Bullet world behind our own types. Bodies and colliders are records owned here; callers keep
// the returned pointers until they destroy them. Bad numbers (NaN, infinity) are refused with a
// log line naming the object and never reach Bullet.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);
    // Contacts closer than this count as touching for collision events, metres.
    static constexpr float kContactOffset = 0.01f;

    // Sleep thresholds of bodies that have none of their own, and the time below them before sleep.
    const SleepSettings& Sleeping() const { return sleep_; }
    void SetSleeping(const SleepSettings& settings);

    // Layer collision matrix, symmetric; every pair collides by default.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Bit mask of the layers that `layer` collides with.
    std::uint32_t LayerCollisionMask(int layer) const;

    // Names used in log lines come from here (object name of the record's user pointer).
    void SetNameResolver(std::function<std::string(void* user)> resolver) {
        nameResolver_ = std::move(resolver);
    }

    // --- colliders ---
    // Static when body is null (pose is then the collider transform's world pose); otherwise the
    // collider moves with the body and pose is its transform's world pose at attachment.
    ColliderRec* CreateCollider(const ShapeSpec& shape, const ColliderSettings& settings, const Pose& pose,
                                BodyRec* body, void* user = nullptr, std::uint64_t instanceId = 0);
    void DestroyCollider(ColliderRec* collider);
    void SetColliderShape(ColliderRec* collider, const ShapeSpec& shape);
    void SetColliderSettings(ColliderRec* collider, const ColliderSettings& settings);
    void SetColliderEnabled(ColliderRec* collider, bool enabled);
    // World pose of the collider's transform; for attached colliders this sets the pose relative to the body.
    void SetColliderPose(ColliderRec* collider, const Pose& pose);
    void AttachCollider(ColliderRec* collider, BodyRec* body, const Pose& pose);
    // Pose of an attached collider's transform in its body object's frame (unscaled); the body's
    // shape is rebuilt only when this differs from the pose it has.
    void SetAttachedPose(ColliderRec* collider, const Pose& local);
    const ShapeSpec& ColliderShape(const ColliderRec* collider) const;
    const ColliderSettings& ColliderSettingsOf(const ColliderRec* collider) const;
    bool ColliderEnabled(const ColliderRec* collider) const;
    BodyRec* ColliderBody(const ColliderRec* collider) const;
    void* ColliderUser(const ColliderRec* collider) const;
    // World-space bounding box; false when the collider has no shape in the world.
    bool ColliderBounds(const ColliderRec* collider, Vector3& min, Vector3& max) const;
    // Closest point on the collider to `point` (the point itself when inside).
    Vector3 ClosestPoint(const ColliderRec* collider, Vector3 point) const;

    // --- bodies ---
    BodyRec* CreateBody(const Pose& objectPose, void* user = nullptr);
    // Attached colliders become static at their current pose; joints on the body are destroyed.
    void DestroyBody(BodyRec* body);
    void* BodyUser(const BodyRec* body) const;

    // Pose of the body's object (not of its centre of mass).
    Pose GetPose(const BodyRec* body) const;
    // Changes whenever the body's pose may have changed (a step it was awake in, a teleport, a rebuild):
    // the pose of a body whose version stands is the one read before.
    std::uint64_t PoseVersion(const BodyRec* body) const;
    // Pose before the last step, for render interpolation.
    Pose GetPreviousPose(const BodyRec* body) const;
    // The last step passed the body by and nothing has moved it since: its previous pose is its pose.
    bool PreviousIsPose(const BodyRec* body) const;
    // Teleport: no velocity results, kinematic or not.
    void SetPose(BodyRec* body, const Pose& objectPose);
    // Kinematic bodies travel to the target during the next step and push what they meet; dynamic
    // bodies are moved there before the step.
    void MovePosition(BodyRec* body, Vector3 position);
    void MoveRotation(BodyRec* body, Quaternion rotation);

    void SetMass(BodyRec* body, float mass);
    float Mass(const BodyRec* body) const;
    void SetDrag(BodyRec* body, float drag);
    float Drag(const BodyRec* body) const;
    void SetAngularDrag(BodyRec* body, float drag);
    float AngularDrag(const BodyRec* body) const;
    void SetUseGravity(BodyRec* body, bool use);
    bool UseGravity(const BodyRec* body) const;
    void SetKinematic(BodyRec* body, bool kinematic);
    bool IsKinematic(const BodyRec* body) const;
    // Kinematic, out of the world (no collider switched on), with nothing of its own to do in a step (no
    // target, velocity, push, rebuild or joint in the solver): steps pass it by, and nothing but a read
    // can see where it is.
    bool IsDormant(const BodyRec* body) const;
    // The owner of a dormant body has moved it and will give the pose through the pose source when the
    // world next needs it (a read, a rebuild, a joint), instead of now.
    void DeferPose(BodyRec* body);
    // Gives a deferred body's pose; false leaves the body where it is.
    void SetPoseSource(std::function<bool(BodyRec* body, Pose& pose)> source) {
        poseSource_ = std::move(source);
    }
    void SetConstraints(BodyRec* body, RigidbodyConstraints constraints);
    RigidbodyConstraints Constraints(const BodyRec* body) const;
    void SetMaxAngularVelocity(BodyRec* body, float radiansPerSecond);
    float MaxAngularVelocity(const BodyRec* body) const;
    void SetSolverIterations(BodyRec* body, int iterations);
    int SolverIterations(const BodyRec* body) const;
    void SetCollisionDetectionMode(BodyRec* body, CollisionDetectionMode mode);
    CollisionDetectionMode GetCollisionDetectionMode(const BodyRec* body) const;

    // Centre of mass in the object's frame (unscaled); computed from the solid colliders unless set.
    Vector3 CenterOfMass(const BodyRec* body) const;
    void SetCenterOfMass(BodyRec* body, Vector3 local);
    void ResetCenterOfMass(BodyRec* body);
    Vector3 WorldCenterOfMass(const BodyRec* body) const;
    // Principal moments (kg*m^2) and the rotation of their axes in the object's frame.
    Vector3 InertiaTensor(const BodyRec* body) const;
    void SetInertiaTensor(BodyRec* body, Vector3 tensor);
    Quaternion InertiaTensorRotation(const BodyRec* body) const;
    void SetInertiaTensorRotation(BodyRec* body, Quaternion rotation);
    void ResetInertiaTensor(BodyRec* body);

    Vector3 Velocity(const BodyRec* body) const;
    // On a kinematic body: the velocity it travels at in each step without a move target.
    void SetVelocity(BodyRec* body, Vector3 velocity);
    // Radians per second, world axes.
    Vector3 AngularVelocity(const BodyRec* body) const;
    void SetAngularVelocity(BodyRec* body, Vector3 angularVelocity);
    Vector3 GetPointVelocity(const BodyRec* body, Vector3 worldPoint) const;

    void AddForce(BodyRec* body, Vector3 force, ForceMode mode);
    void AddTorque(BodyRec* body, Vector3 torque, ForceMode mode);
    void AddForceAtPosition(BodyRec* body, Vector3 force, Vector3 position, ForceMode mode);
    // Push away from `position` fading linearly to zero at `radius` (radius 0: full push at any range);
    // the centre is lowered by upwardsModifier to lift what it hits.
    void AddExplosionForce(BodyRec* body, float force, Vector3 position, float radius, float upwardsModifier,
                           ForceMode mode);

    // The body's own sleep thresholds (m/s, rad/s); 0 keeps it awake, negative uses the world's.
    void SetSleepThresholds(BodyRec* body, float linearSpeed, float angularSpeed);
    void Sleep(BodyRec* body);
    void WakeUp(BodyRec* body);
    bool IsSleeping(const BodyRec* body) const;

    // --- joints ---
    JointRec* CreateJoint(BodyRec* body, BodyRec* connected, const JointDesc& desc);
    void UpdateJoint(JointRec* joint, const JointDesc& desc);
    void DestroyJoint(JointRec* joint);
    // Joints that broke in the last step (their constraint is off; the owner should destroy them).
    const std::vector<JointRec*>& BrokenJoints() const { return brokenJoints_; }
    void* JointUser(const JointRec* joint) const;
    void SetJointUser(JointRec* joint, void* user);

    // --- stepping and events ---
    // One fixed step of dt seconds: forces, damping and gravity, the Bullet step (no substeps),
    // then contact and trigger pairs.
    void Step(float dt);
    const std::vector<PairEvent>& Events() const { return events_; }
    int StepCount() const { return stepCount_; }
    // Bodies whose PoseVersion changed since the list was last cleared (made, moved, rebuilt, awake in a
    // step), in no particular order: the others kept the pose read before.
    const std::vector<BodyRec*>& PoseChangedBodies() const { return poseChanged_; }
    void ClearPoseChangedBodies();

    // --- contact modification ---
    // The hook sees every contact point of a pair that touches one of body's colliders when either
    // collider has modifiable contacts; "this" is body's collider. Runs inside Step, before the solve.
    int AddContactModifier(BodyRec* body, std::function<void(ModifiableContactPair&)> hook);
    void RemoveContactModifier(int id);

    // --- queries ---
    std::optional<WorldHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                    std::uint32_t layerMask, bool hitTriggers) const;
    // Nearest hit per collider, sorted by distance.
    std::vector<WorldHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                     std::uint32_t layerMask, bool hitTriggers) const;
    // Rays from one origin, one per direction: hits[i] is what Raycast(origin, directions[i], ...) gives
    // (hits needs one slot per direction). The broadphase and the mesh trees are searched once for the
    // whole fan instead of once per ray.
    void RaycastFan(Vector3 origin, std::span<const Vector3> directions, float maxDistance,
                    std::uint32_t layerMask, bool hitTriggers, std::span<std::optional<WorldHit>> hits) const;
    // The nearest of the fan's hits, the first ray's on a tie: what scanning RaycastFan's hits in order
    // for the shortest distance finds, with the work of rays that cannot come nearer left out.
    std::optional<WorldHit> RaycastFanNearest(Vector3 origin, std::span<const Vector3> directions,
                                              float maxDistance, std::uint32_t layerMask,
                                              bool hitTriggers) const;
    std::optional<WorldHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                       std::uint32_t layerMask, bool hitTriggers) const;
    // Colliders touching or inside the sphere, in creation order.
    std::vector<ColliderRec*> OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask,
                                            bool hitTriggers) const;

    // Bullet world, for benchmarks that step raw Bullet beside this layer.
    btDiscreteDynamicsWorld* BulletWorld() const { return world_.get(); }

    // Internal use by the contact solver and filters.
    struct Internals;
    Internals& internals() const { return *internals_; }

private:
    friend class ContactSolver;
    class FanQuery;
    friend struct PhysicsWorldAccess;

    bool Refuse(const void* user, const char* what, Vector3 v) const;
    bool Refuse(const void* user, const char* what, float f) const;
    std::string NameOf(void* user) const;

    void RebuildBody(BodyRec* body);
    void RebuildColliderShape(ColliderRec* collider);
    void AddColliderObject(ColliderRec* collider);
    void RemoveColliderObject(ColliderRec* collider);
    void DetachLeaf(ColliderRec* collider);
    void ReinsertBody(BodyRec* body);
    void RefreshFilterTags(BodyRec* body);
    void UpdateMassProperties(BodyRec* body, const std::vector<ColliderRec*>& solids);
    void ApplyMassToBullet(BodyRec* body);
    void SyncAttachedTriggers(BodyRec* body);
    // Takes a deferred pose from the pose source.
    void Settle(const BodyRec* body) const;
    // The body's Bullet pose, settled first: every read of it goes through here.
    const btTransform& BodyWorld(const BodyRec* body) const;
    // World pose of a collider's shape (on its body, or its own for a static one).
    btTransform ColliderWorldTransform(const ColliderRec* collider) const;
    void ApplyPose(BodyRec* body, const Pose& pose);
    void RebuildDirty();
    void MarkDirty(BodyRec* body);
    void FoldForces(float dt, const std::vector<BodyRec*>& bodies);
    void GuardFinite(const std::vector<BodyRec*>& bodies);
    // The body has work in the next step even while asleep (a target, a push, a rebuild to report).
    void Stir(BodyRec* body);
    void BumpPoseVersion(BodyRec* body);
    void GatherEvents();
    void UpdateJointFrames(BodyRec* body);
    void ConfigureJoint(JointRec* joint);
    // A joint goes to the solver only while one of its bodies is dynamic: between kinematic bodies (or a
    // kinematic body and the world) it would hold nothing, and it would still cost the solver.
    void UpdateJointMembership(JointRec* joint);
    // Takes the joint's constraint out of the world and out of its bodies' collision filters.
    void ReleaseJointConstraint(JointRec* joint);
    void DropPairsOf(const ColliderRec* collider);
    void BalanceStaticTree();
    // The bodies in id order (the map's order), kept in a list for the per-step loops.
    const std::vector<BodyRec*>& BodyList();

    void ApplySleepThresholds(BodyRec* body);

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    SleepSettings sleep_;
    std::uint32_t layerMatrix_[32];
    std::function<std::string(void*)> nameResolver_;
    std::function<bool(BodyRec*, Pose&)> poseSource_;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<IndexedPairCache> pairCache_;  // outlives the broadphase, which does not own it
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<ContactSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<Internals> internals_;

    int nextId_ = 1;
    bool anyDirty_ = false;
    int stepCount_ = 0;
    float lastDt_ = 0.02f;
    std::map<int, std::unique_ptr<BodyRec>> bodies_;  // by id: deterministic order
    std::vector<BodyRec*> bodyList_;                  // the same, for iterating
    bool bodyListStale_ = true;
    // Beside bodyList_: the Bullet bodies (their activation is all a step looks at for a sleeping body) and
    // scratch marks of the bodies the step works on.
    std::vector<btRigidBody*> rigidList_;
    static constexpr std::uint8_t kAwakeLastStep = 1;  // the body's wasActive
    static constexpr std::uint8_t kInStep = 2;
    static constexpr std::uint8_t kPassedBy = 4;  // dormant when the step began
    std::vector<std::uint8_t> stepMarks_;
    std::vector<BodyRec*> stepBodies_;   // awake at the start, awake in the step before, or stirred
    std::vector<BodyRec*> afterBodies_;  // those and the ones the step woke
    std::vector<BodyRec*> stirred_;
    std::vector<BodyRec*> poseChanged_;
    std::vector<int> movedStatics_;  // ids of static colliders added or moved since the last step
    int staticsAdded_ = 0;           // since the static tree was last looked at
    int stepsSinceStaticAdded_ = 0;
    std::map<int, std::unique_ptr<ColliderRec>> colliders_;  // by id
    std::map<int, std::unique_ptr<JointRec>> joints_;
    std::vector<JointRec*> brokenJoints_;
    std::vector<PairEvent> events_;
};

}  // namespace engine
