// The bike outside its driving rules: start-up, holding still before the run, staying in the level's
// vertical plane, slow ground, moving platforms, triggers, death and the rider's contact modification.
#include <cmath>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "bike/trick_controller.h"
#include "bike/wheel.h"
#include "core/dev/dev_mode.h"
#include "engine/base/mathf.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_modification.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Mathf;
using engine::Quaternion;
using engine::RigidbodyConstraints;
using engine::Vector3;

namespace {
constexpr auto kFreezeRotationYZ = static_cast<RigidbodyConstraints>(96);
constexpr auto kOnlyVertical = static_cast<RigidbodyConstraints>(122);
// The full hold, used by ForceHold and by HoldStill when the run asks for absolute stillness.
// kOnlyVertical serves the hold taken after the suspension has settled.
constexpr auto kFreezeAll = static_cast<RigidbodyConstraints>(126);

bool IsCurvedLevel() {
    return BikeRunContext::Current().LevelPlane().kind == BikeLevelPlane::Kind::Curved;
}
}  // namespace

void BikeController::Awake() {
    rigidbody_ = GetComponent<engine::Rigidbody>();
    if (rigidbody_ != nullptr) rigidbody_->SetSolverIterations(50);
    // The spawn position and heading stand in for the path until UpdateCurvedPositionAndRotation
    // replaces them. HoldStill also pins the bike to this point.
    planePoint_ = transform().Position();
    currentYRotation = Mathf::Repeat(transform().EulerAngles().y, 360.0f);
    trickController_ = GetComponent<::TrickController>();
    if (engine::SceneObject* parent = ColliderParent.Get()) {
        for (engine::Collider* c : parent->GetComponentsInChildren<engine::Collider>()) {
            // A collider disabled at this moment is left out for good: it gets no contact
            // modification even if it is enabled later.
            if (!c->IsEnabled()) continue;
            bodyColliders_.emplace_back(c);
            // The ids are kept beside the references because a contact pair names its colliders by
            // id only.
            bodyColliderIDs_.push_back(c->InstanceId());
            c->SetHasModifiableContacts(true);
        }
    }
}

void BikeController::Start() {
    // Registered before the null test, so the run knows its player even when the bike has no rigid
    // body.
    BikeRunContext::Current().SetPlayer(*this);
    if (rigidbody_ == nullptr) return;
    // Only curved levels freeze yaw and roll in the body. Elsewhere ForceBikeToCurvedPath removes
    // sideways motion and foreign spin by itself each step.
    if (IsCurvedLevel()) rigidbody_->SetConstraints(kFreezeRotationYZ);
    // The callback captures this, so it must not outlive the bike. OnDestroy removes it by the id
    // kept here; an id of 0 means none was registered.
    modifierId_ = rigidbody_->AddContactModifier(
        [this](engine::ModifiableContactPair& pair) { ModificationEvent(pair); });
}

void BikeController::OnDestroy() {
    OnBikeDestroyed.Invoke();
    if (rigidbody_ != nullptr && modifierId_ != 0) rigidbody_->RemoveContactModifier(modifierId_);
    modifierId_ = 0;
}

// The development keys: M reaches the goal, N toggles slow motion.
void BikeController::Update() {
    if (!DevMode::IsOn()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::M) && !isGoalReached_) {
        // Sets the same two flags as SetGoalReached, the bike's and the run's, but reports no
        // touched goal, since no collider was involved.
        isGoalReached_ = true;
        BikeRunContext::Current().SetGoalReached();
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::N)) {
        isSlowed_ = !isSlowed_;
        engine::Time::SetTimeScale(isSlowed_ ? 0.1f : 1.0f);
    }
}

// Only stores the values; the bike moves in the next ForceBikeToCurvedPath. On a straight level
// that step takes point and heading from the plane instead.
void BikeController::UpdateCurvedPositionAndRotation(float yAngle, Vector3 position) {
    currentYRotation = yAngle;
    planePoint_ = position;
}

void BikeController::ForceBikeToCurvedPath() {
    const BikeLevelPlane plane = BikeRunContext::Current().LevelPlane();
    engine::Transform& t = transform();
    // The plane: a straight level's, through its start along its start heading; a curved level's heading
    // and nearest path point from the path; without a level, the bike's spawn heading and position.
    Vector3 point = planePoint_;
    if (plane.kind == BikeLevelPlane::Kind::Straight) {
        // A plane normal along +x crossed with up gives +z, a heading of 0 degrees. A vertical
        // normal gives a zero vector, and then the old heading stays.
        const Vector3 heading = Vector3::Cross(plane.normal, Vector3::up());
        if (heading.SqrMagnitude() > 1e-10f) {
            currentYRotation = Mathf::Repeat(Mathf::Atan2(heading.x, heading.z) * Mathf::Rad2Deg, 360.0f);
        }
        point = plane.point;
    }
    const Vector3 f = Quaternion::Euler(0.0f, currentYRotation, 0.0f) * Vector3::forward();
    // Both factors are unit vectors at right angles, so this is a unit vector too and the
    // projection below needs no division.
    const Vector3 normal = Vector3::Cross(Vector3::up(), f);
    const Vector3 position = t.Position();
    const Vector3 closest = position - normal * Vector3::Dot(position - point, normal);
    // Covers half the distance to the plane in each step: 0.4 m off becomes 0.2, then 0.1. The
    // bike slides back instead of snapping, and height and progress along the plane stay as they
    // are.
    t.SetPosition(position + (closest - position) * 0.5f);

    const Vector3 forward = t.Forward();
    float pitch = Vector3::Angle(f, forward);
    // Angle has no sign, so the cross product supplies it: nose down is positive, nose up
    // negative. Together they cover the full turn from -180 to 180 degrees, so a flip passes
    // through without a jump.
    if (Vector3::Dot(normal, Vector3::Cross(f, forward)) < 0.0f) pitch = -pitch;
    // The target keeps the pitch and has the level's heading and no roll. Turning halfway to it
    // halves the yaw and roll errors each step and leaves the driver's pitch alone.
    t.SetRotation(Quaternion::Slerp(t.Rotation(), Quaternion::Euler(pitch, currentYRotation, 0.0f), 0.5f));

    // Nothing moves across the plane and the bike spins only about its normal: what freezing yaw and roll
    // does for a heading along z, for any heading. A curved level's heading turns with the path, so there
    // the bike's own right axis is the one the velocity may not follow.
    const Vector3 across = plane.kind == BikeLevelPlane::Kind::Curved ? t.Right() : normal;
    const Vector3 v = rigidbody_->Velocity();
    if (across.SqrMagnitude() > 1e-10f)
        rigidbody_->SetVelocity(v - across * (Vector3::Dot(v, across) / across.SqrMagnitude()));
    const Vector3 w = rigidbody_->AngularVelocity();
    // Keeps only the part of the spin about the plane's normal, which is the pitch; yaw and roll
    // spin are dropped.
    rigidbody_->SetAngularVelocity(normal * Vector3::Dot(w, normal));
}

void BikeController::ReleaseHold() {
    // Without this test a bike that was never held would lose its constraints to the unset value
    // in constraints_.
    if (!wheelsHoldPositionSet_) return;
    wheelsHoldPositionSet_ = false;
    rigidbody_->SetConstraints(constraints_);
}

void BikeController::HoldStill() {
    // FixedUpdate still calls once after the wait has ended, because the hold flag is set. This
    // branch then gives the body back its own constraints.
    if (!ShouldHoldStill()) {
        ReleaseHold();
        return;
    }
    if (!wheelsHoldPositionSet_) {
        if (BikeRunContext::Current().ShouldHoldAbsolutelyStill()) {
            // Saved before the freeze, so that ReleaseHold can restore what Start or the scene had
            // set.
            constraints_ = rigidbody_->Constraints();
            rigidbody_->SetConstraints(kFreezeAll);
            wheelsHoldPositionSet_ = true;
        } else {
            const Wheel* front = Wheels.size() > 0 ? Wheels[0].Get() : nullptr;
            const Wheel* rear = Wheels.size() > 1 ? Wheels[1].Get() : nullptr;
            // The softer hold waits for both wheels to stand, so the bike first drops onto its
            // suspension.
            if (front != nullptr && rear != nullptr && front->IsOnGround() && rear->IsOnGround()) {
                const float current[2] = {front->Compression(), rear->Compression()};
                const float dt = engine::Time::fixedDeltaTime();
                // The first grounded step has nothing to compare with, so it only stores the
                // compressions. The hold can come one step later at the earliest.
                if (!hasPrevCompressions_) {
                    prevCompressions_[0] = current[0];
                    prevCompressions_[1] = current[1];
                    // From here on the change per second decides: at a 0.02 s step, a wheel that
                    // moved by more than 0.1 is still bouncing, and the hold waits with fresh
                    // samples.
                    hasPrevCompressions_ = true;
                } else if (std::fabs(prevCompressions_[0] - current[0]) / dt <= 5.0f &&
                           std::fabs(prevCompressions_[1] - current[1]) / dt <= 5.0f) {
                    constraints_ = rigidbody_->Constraints();
                    rigidbody_->SetConstraints(kOnlyVertical);
                    wheelsHoldPositionSet_ = true;
                } else {
                    prevCompressions_[0] = current[0];
                    prevCompressions_[1] = current[1];
                }
            }
        }
    }
    engine::Transform& t = transform();
    const Vector3 p = t.Position();
    // Applied in each held step, also before the constraints are set: the bike may sink or rise
    // but cannot roll away from its point.
    t.SetPosition({planePoint_.x, p.y, planePoint_.z});
    // In the bike's own frame only the speed along its up axis is kept, so the suspension can
    // still settle while forward and sideways motion stop.
    Vector3 local = t.InverseTransformDirection(rigidbody_->Velocity());
    local.x = 0.0f;
    local.z = 0.0f;
    rigidbody_->SetVelocity(t.TransformDirection(local));
}

void BikeController::ForceHold(Vector3 position) {
    // The flag makes FixedUpdate call HoldStill, which skips its own settling and lets go in the
    // first step where the run no longer waits.
    wheelsHoldPositionSet_ = true;
    if (rigidbody_ == nullptr) return;
    if (constraints_ == RigidbodyConstraints::None) constraints_ = rigidbody_->Constraints();
    // The constraints are lifted for the move, and transform and body both get the new position so
    // that they agree before the freeze.
    rigidbody_->SetConstraints(RigidbodyConstraints::None);
    transform().SetPosition(position);
    rigidbody_->SetPosition(position);
    rigidbody_->SetConstraints(kFreezeAll);
}

void BikeController::UpdateSlowDownZones() {
    if (!isAlive_ || !IsOnCustomGround()) return;
    const float p = CustomGroundSlowingDownPercentage();
    const Vector3 v = rigidbody_->Velocity();
    // The factor is a share of the top speed: with 100 km/h and 0.6 the bike may do 60. A slower
    // bike is left alone, and a top speed of zero switches the zones off.
    if (Force.MaxSpeedKMH <= 0.0f || v.Magnitude() * 3.6f / Force.MaxSpeedKMH <= p) return;
    const Vector3 target = v.Normalized() * (p * Force.MaxSpeedKMH / 3.6f);
    // Takes off at most 30 m/s each second, 0.6 at a 0.02 s step, so fast bikes sink to the limit
    // instead of being stopped dead at the edge.
    rigidbody_->SetVelocity(Vector3::MoveTowards(v, target, engine::Time::fixedDeltaTime() * 30.0f));
}

void BikeController::UpdateMovingPhysicsPlatforms() {
    Vector3 u;
    const Wheel* front = Wheels.size() > 0 ? Wheels[0].Get() : nullptr;
    const Wheel* rear = Wheels.size() > 1 ? Wheels[1].Get() : nullptr;
    const bool onFront = front != nullptr && front->IsOnMovingPhysicsPlatform();
    const bool onRear = rear != nullptr && rear->IsOnMovingPhysicsPlatform();
    // With both wheels on platforms the faster one counts; equal speeds go to the front wheel's.
    if (onFront && onRear) {
        u = rear->MovingPhysicsPlatformSpeed().SqrMagnitude() >
                    front->MovingPhysicsPlatformSpeed().SqrMagnitude()
                ? rear->MovingPhysicsPlatformSpeed()
                : front->MovingPhysicsPlatformSpeed();
    } else if (onFront) {
        u = front->MovingPhysicsPlatformSpeed();
    } else if (onRear) {
        u = rear->MovingPhysicsPlatformSpeed();
    }
    // The platform's acceleration, from its change of velocity since the last step. Off platforms
    // u is zero, so getting on or off also counts as a change.
    const Vector3 a = (u - previousPhysicsPlatformVelocity_) / engine::Time::fixedDeltaTime();
    // The share of the acceleration along the bike, in either direction: full when parallel, half
    // at 60 degrees, none at right angles. The test avoids normalizing a zero vector.
    const float f = a.Magnitude() > 0.00001f ? std::fabs(Vector3::Dot(Forward(), a.Normalized())) : 0.0f;
    if (f > 0.0f) rigidbody_->AddForce(a * f, engine::ForceMode::Acceleration);
    // Kept for the next step's difference and read by RelativeMovingPlatformSpeed.
    previousPhysicsPlatformVelocity_ = u;
}

void BikeController::OnTriggerEnter(engine::Collider& other) {
    if (!isAlive_) return;
    if (other.CompareTag("killzone") || other.CompareTag("deadly")) {
        KillPlayer();
    } else if (other.CompareTag("checkpoint")) {
        SetCheckpoint(other.gameObject());
    } else if (other.CompareTag("goal")) {
        SetGoalReached(other);
    }
}

void BikeController::SetCheckpoint(engine::SceneObject& checkpoint) {
    BikeRunContext::Current().SetCheckpointReached(checkpoint);
}

void BikeController::SetGoalReached(engine::Collider& goal) {
    // A goal counts once and not for a dead bike. The flag set next turns the following physics
    // steps into braking by StopAfterGoal.
    if (!isAlive_ || isGoalReached_) return;
    isGoalReached_ = true;
    BikeRunContext& run = BikeRunContext::Current();
    run.SetGoalReached();
    run.SetGoalTouched(goal.gameObject());
}

void BikeController::SetBodyCollision(engine::SceneObject& bodyPart, engine::Collider& other) {
    const Vector3 toPart = bodyPart.transform().Position() - Position();
    // Parts below the bike's centre, measured against its own up axis, do not kill. A part exactly
    // at the centre has no direction and is not excused.
    if (toPart.SqrMagnitude() > 0.0f && Vector3::Angle(Up(), toPart) > 90.0f) return;
    const int layer = other.gameObject().layer();
    // Colliders on these two layers never kill the rider through a body hit.
    if (layer == 8 || layer == 11) return;
    KillPlayer();
}

void BikeController::KillPlayer() {
    if (!isAlive_) return;
    // Cleared before anything else, so a listener or a further hit that calls back in returns at
    // once and the death is reported once.
    isAlive_ = false;
    // Stops the bike's own steps, so the driver's controls, the plane and the hold no longer act
    // on the wreck. Lifting the constraints below lets it tumble in all directions.
    SetEnabled(false);
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        c->SetSharedMaterial(nullptr);
    }
    if (rigidbody_ != nullptr) rigidbody_->SetConstraints(RigidbodyConstraints::None);
    // Listeners hear of the death before the run is told, so during these calls the run has not
    // yet recorded it.
    OnPlayerDied.Invoke();
    BikeRunContext::Current().SetPlayerDead();
}

bool BikeController::IsBodyCollider(std::uint64_t id) const {
    for (std::uint64_t b : bodyColliderIDs_) {
        if (b == id) return true;
    }
    return false;
}

void BikeController::ModificationEvent(engine::ModifiableContactPair& pair) const {
    // After death the pairs pass unchanged, so the wreck rubs and bounces like any other body.
    if (!isAlive_) return;
    // The engine may hand the pair either way round.
    if (!IsBodyCollider(pair.colliderInstanceID) && !IsBodyCollider(pair.otherColliderInstanceID)) return;
    for (int i = 0; i < pair.contactCount(); ++i) {
        pair.SetDynamicFriction(i, 0.0f);
        pair.SetStaticFriction(i, 0.0f);
        pair.SetBounciness(i, 0.0f);
        // A positive separation means the surfaces do not touch yet. Dropping such contacts keeps
        // the rider from being pushed by ground he has only come near.
        if (pair.GetSeparation(i) > 0.0f) pair.IgnoreContact(i);
    }
}

// Names the authored fields of the header and the one method offered by name; a field added there
// needs its entry here as well to be reflected.
REFLECT(BikeController, FIELD(Wheels), FIELD(Torque), FIELD(Force), FIELD(PhysicsHAX),
        FIELD(CollidersToTurnOffOnHighSpeeds), FIELD(WheelieBonus), FIELD(ColliderParent), FIELD(BikeLevel),
        METHOD(SetBikeExploded));
