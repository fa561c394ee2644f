#pragma once

#include <cstdint>

#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class ModifiableContactPair;
class Rigidbody;
class SphereCollider;
}  // namespace engine
class BikeController;
class GhostBikeController;

// One of the bike's two wheels. Each physics step it carries the bike on a fan of downward rays (spring and
// damper forces on the bike body at the wheel), probes the tyre circle to decide whether its sphere collider
// is a trigger (rays do the work) or solid (the physics engine resolves the contact), and each frame places
// and spins the visual wheel. On the rider's death it breaks off as a loose body. On a ghost bike only the
// ray suspension runs, without forces on anything: it places the wheel on the ground it passes over.
class Wheel : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    Wheel();
    ~Wheel() override;

    // Authored.
    engine::Ref<engine::Transform> VisualTransform;
    float Radius = 0.35f;                         // m, used by every ray
    float OrigOffset = 0.1f;                      // m, ray start above the wheel's rest position
    float SuspensionTravel = 0.5f;                // m, suspension ray length beyond Radius
    float VisualWheelOffset = 0.1f;               // m, visual drop below the wheel with no ground in reach
    float Spring = 4000.0f;                       // per unit compression
    float Damper = 200.0f;                        // per unit compression rate
    float MaxExtraSpringForceOnHighSpeed = 3.0f;  // spring and damper multiplier at full speed factor
    float MinExtraSpringForceSpeed = 10.0f;       // m/s
    float MaxExtraSpringForceSpeed = 28.0f;       // m/s
    float TESTI10 = 50.0f;                        // visual wheel follow gain
    bool AutoSetJointValues = true;               // kept for content; unused
    float MaxImpulseee = 1000.0f;                 // largest impulse of a kept contact point, N*s

    // Ground state, rewritten every physics step.
    bool IsOnGround() const { return isOnGround_; }
    engine::Vector3 GroundPoint() const { return groundPoint_; }
    engine::Vector3 GroundNormal() const { return groundNormal_; }
    bool Nylkyttaako() const { return nylkyttaako_; }
    engine::Vector3 NylkytysGroundForward() const { return nylkytysGroundForward_; }
    bool IsOnCustomGround() const { return isOnCustomGround_; }
    float CustomGroundSlowingDownPercentage() const { return customGroundSlowingDownPercentage_; }
    bool IsOnMovingPhysicsPlatform() const { return isOnMovingPhysicsPlatform_; }
    engine::Vector3 MovingPhysicsPlatformSpeed() const { return movingPhysicsPlatformSpeed_; }

    // The ground normal turned 90 degrees about the level's right axis: along the heading on flat ground.
    engine::Vector3 GroundForward() const;
    float YRotation() const;
    // 0 off the ground; else the angle between the ground normal and the wheel's up, signed by world x.
    float SignedAngle() const;
    // Off the ground and no ray of the tyre circle (Radius + 0.25) hits.
    bool IsWellAboveGround() const;
    engine::Vector3 Velocity() const;
    engine::Vector3 VisualPosition() const;
    // The hub: the wheel's rest place on the bike moved along its up to where the tyre meets the ground.
    engine::Vector3 Position() const;
    engine::Vector3 Up() const;
    float Compression() const { return compression_; }
    BikeController* Bike() const { return bike_.Get(); }
    engine::Rigidbody* Rigidbody() const { return rigidbody_.Get(); }
    std::uint32_t BikeMask() const;
    bool IsColliderOn() const;
    bool IsOnCollision() const;
    engine::Vector3 RayStartPosition() const;
    engine::Transform* GetVisualTransform() const { return VisualTransform.Get(); }
    bool IsAlive() const { return isAlive_; }
    // True once the first-frame set-up has run.
    bool IsSetUp() const { return transform_ != nullptr; }

    // Makes this a wheel of a replayed ghost (before its first frame): its collider turns into a
    // trigger, and it follows the ghost's death and removal.
    void SetGhostWheel(GhostBikeController& ghost);
    bool IsGhost() const { return isGhost_; }

    engine::Event<> OnWheelDestroyed;

    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Contact-modification hook: frictionless tyre contacts with a capped impulse.
    void ModificationEvent(engine::ModifiableContactPair& pair) const;

    // Steps of the physics step, public for tests and tools.
    void UpdateNonRigidbodyPhysics();
    void UpdateRigidbodyPhysics();

protected:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPlayerDied();
    void OnPlayerDestroyed();
    void OnCustomGround(engine::SceneObject& ground);
    void UpdateVisualWheel();
    void CheckForLeftBehindTireBug() const;
    engine::Vector3 ProjectPositionOnWheelUp(engine::Vector3 p) const;
    bool RecentCollisionContact() const;
    void SaveGroundPointForSpin() { oldGroundPoint_ = groundPoint_; }
    void SetHubOffset(float offset);

    engine::Transform* transform_ = nullptr;
    engine::Ref<BikeController> bike_;
    engine::Ref<GhostBikeController> ghost_;
    bool isGhost_ = false;
    engine::Ref<engine::Rigidbody> rigidbody_;
    engine::Ref<engine::SphereCollider> collider_;
    engine::Ref<engine::Transform> rayStart_;
    engine::Ref<Wheel> otherWheel_;
    std::uint64_t colliderInstanceID_ = 0;
    bool isAlive_ = true;
    bool isOnGround_ = false;
    engine::Vector3 groundPoint_;
    engine::Vector3 groundNormal_ = engine::Vector3::up();
    bool nylkyttaako_ = false;
    engine::Vector3 nylkytysGroundForward_;
    bool isOnCustomGround_ = false;
    float customGroundSlowingDownPercentage_ = 1.0f;
    bool isOnMovingPhysicsPlatform_ = false;
    engine::Vector3 movingPhysicsPlatformSpeed_;
    float hubOffset_ = 0.0f;  // m along the wheel's up from its rest place
    float velo_ = 0.0f;
    float maxAngle_ = 0.0f;
    float compression_ = 0.0f;
    float suspensionCompressionVelocity_ = 0.0f;
    bool colliderPreviouslyOn_ = false;
    int lastOnCollisionStayFrame_ = -1;
    float offset_ = 0.0f;
    float currentAngle_ = 0.0f;
    float currentRotatingSpeed_ = 0.0f;
    engine::Vector3 oldPos_;
    engine::Vector3 oldGroundPoint_;
    engine::Vector3 lastWaterEffectPosition_;
    int modifierId_ = 0;
    engine::ScopedSubscription diedSubscription_;
    engine::ScopedSubscription destroyedSubscription_;
};
