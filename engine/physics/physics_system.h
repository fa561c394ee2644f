#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/ordered_pointer_set.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/engine_subsystem.h"

namespace engine {

class Collider;
class ConstantForce;
class Engine;
class Joint;
class Rigidbody;
class Transform;

// The physics world as an engine subsystem. Each fixed step (after FixedUpdate): moved transforms
// and kinematic targets go into the world, the world steps once with the fixed dt, poses come back to
// the transforms, then trigger and collision callbacks run. Interpolated bodies show a pose between
// their last two steps from the animation phase until the end of the frame.
class PhysicsSystem : public EngineSubsystem {
public:
    PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;  // the world's pose source holds this
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;
    ~PhysicsSystem() override;

    // The running engine's physics (added on first use); null when no engine runs.
    static PhysicsSystem* Get();
    static PhysicsSystem* Get(Engine& engine);

    PhysicsWorld& world() { return world_; }
    const PhysicsWorld& world() const { return world_; }

    void PhysicsStep(float fixedDeltaTime) override;
    void Animate(float deltaTime, float unscaledDeltaTime) override;
    void EndFrame() override;

    // Pushes moved transforms and changed colliders into the world now (a step does this by itself).
    void SyncTransforms();
    // Whether queries see triggers when they pass QueryTriggerInteraction::UseGlobal.
    bool queriesHitTriggers = true;

    // Component registration (engine components call these).
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void Register(Joint* joint);
    void Unregister(Joint* joint);
    void Register(ConstantForce* force);
    void Unregister(ConstantForce* force);
    // Colliders at or below `root` find their body again (a body came or went, a parent changed).
    void ReattachColliders(Transform& root);
    // A body got a new parent: the write-back order (parents first) is worked out again.
    void InvalidateOrder() { orderDirty_ = true; }
    // Drops the world joints that use body (its record is about to go); they are made again when possible.
    void ReleaseJoints(Rigidbody* body);

private:
    void WriteBack();
    void DispatchEvents();
    void HandleBrokenJoints();
    void RestoreInterpolated();
    const std::vector<Rigidbody*>& Ordered();

    PhysicsWorld world_;
    // In registration order; levels register thousands of colliders and drop them one by one.
    OrderedPointerSet<Rigidbody> bodies_;
    OrderedPointerSet<Collider> colliders_;
    OrderedPointerSet<Joint> joints_;
    OrderedPointerSet<ConstantForce> constantForces_;
    bool interpolating_ = false;
    std::vector<Rigidbody*> ordered_;  // bodies with parents after their ancestors
    // Per ordered body: the ordered bodies below it in the hierarchy (a write there moves them too).
    std::vector<std::vector<std::uint32_t>> below_;
    std::vector<bool> follows_;  // per ordered body, during WriteBack: kinematic, left to its transform
    // Per ordered body, from SyncTransforms to WriteBack: its transform was moved by the game, or its pose
    // changed in the world, or a body above it was written. The others are left as they are.
    std::vector<std::uint8_t> pending_;
    bool orderDirty_ = true;
};

}  // namespace engine
