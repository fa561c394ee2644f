// The bike's physics step: drive and brake, flip torques, the delayed jump and the spin limits.
#include "bike/bike_controller.h"

#include <cmath>
#include <optional>
#include <utility>

#include "bike/bike_run_context.h"
#include "bike/wheel.h"
#include "engine/base/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// -1 below zero, +1 otherwise: a spin of exactly zero counts as positive.
float Sgn(float x) {
    return x < 0.0f ? -1.0f : 1.0f;
}

constexpr float kFallDeathDepth = 50.0f;        // m below the level's lowest ground
constexpr float kGoalStopDeceleration = 25.0f;  // m/s^2 on the ground after the goal
}  // namespace

BikeController::BikeController() = default;
BikeController::~BikeController() = default;

bool BikeController::IsGameOver() const {
    return BikeRunContext::Current().IsGameOver();
}

// The end of the game cuts the gas only; brake and flips are still read as the driver gives them.
bool BikeController::IsPressingGas() const {
    return BikeRunContext::Current().Input().gas && !IsGameOver();
}

bool BikeController::IsPressingBrake() const {
    return BikeRunContext::Current().Input().brake;
}

bool BikeController::IsPressingFlipForward() const {
    return BikeRunContext::Current().Input().flipForward;
}

// Also true while UpdateGasAndBrake has set the fake flip, so UpdateTorque and HAX_Physics treat
// steep reversing exactly like the driver's own control.
bool BikeController::IsPressingFlipBackward() const {
    return fakeFlipBackward_ || BikeRunContext::Current().Input().flipBackward;
}

// Null for an index out of range as well as for an empty reference, so callers make one test for
// both.
Wheel* BikeController::WheelAt(int index) const {
    return index >= 0 && index < static_cast<int>(Wheels.size())
               ? Wheels[static_cast<std::size_t>(index)].Get()
               : nullptr;
}

bool BikeController::IsRearOnGround() const {
    const Wheel* w = WheelAt(1);
    return w != nullptr && w->IsOnGround();
}

bool BikeController::IsFrontWheelOnGround() const {
    const Wheel* w = WheelAt(0);
    return w != nullptr && w->IsOnGround();
}

bool BikeController::IsDoingWheelie() const {
    const Wheel* front = WheelAt(0);
    // Being off the ground is not enough: the front wheel must be well above it, so a small bounce
    // is no wheelie.
    return IsRearOnGround() && front != nullptr && front->IsWellAboveGround();
}

bool BikeController::IsOnMovingPhysicsPlatform() const {
    for (int i = 0; i < 2; ++i) {
        if (const Wheel* w = WheelAt(i); w != nullptr && w->IsOnMovingPhysicsPlatform()) return true;
    }
    return false;
}

bool BikeController::IsOnCustomGround() const {
    for (int i = 0; i < 2; ++i) {
        if (const Wheel* w = WheelAt(i); w != nullptr && w->IsOnCustomGround()) return true;
    }
    return false;
}

float BikeController::CustomGroundSlowingDownPercentage() const {
    float p = 1.0f;
    for (int i = 0; i < 2; ++i) {
        if (const Wheel* w = WheelAt(i); w != nullptr && w->IsOnCustomGround()) {
            p = std::min(p, w->CustomGroundSlowingDownPercentage());
        }
    }
    return p;
}

bool BikeController::ShouldHoldStill() const {
    return BikeRunContext::Current().IsWaitingToStart();
}

Vector3 BikeController::Position() const {
    return transform().Position();
}
Vector3 BikeController::Velocity() const {
    return rigidbody_ != nullptr ? rigidbody_->Velocity() : Vector3::zero();
}
Vector3 BikeController::Forward() const {
    return transform().Forward();
}
Vector3 BikeController::Up() const {
    return transform().Up();
}
Vector3 BikeController::BikeRight() const {
    return transform().Right();
}
float BikeController::GetPlayerCurrentSpeed() const {
    return Velocity().Magnitude();
}

engine::Transform* BikeController::GetRearVisualWheel() const {
    const Wheel* rear = WheelAt(1);
    return rear != nullptr ? rear->GetVisualTransform() : nullptr;
}

float BikeController::RelativeMovingPlatformSpeed() const {
    const Vector3 v = Velocity();
    // The smaller of the speed in the world and the speed against the platform of the last step. A
    // bike carried along at 5 m/s by a platform moving at 5 m/s reads 0.
    return std::min(v.Magnitude(), (v - previousPhysicsPlatformVelocity_).Magnitude());
}

float BikeController::GetAccelerationValue() {
    // Looks the body up itself, so the stat can also be asked for before Awake has run. Without a
    // body the value is 0.
    if (rigidbody_ == nullptr) rigidbody_ = GetComponent<engine::Rigidbody>();
    return rigidbody_ != nullptr ? Force.MaxForce / rigidbody_->Mass() : 0.0f;
}

float BikeController::GetTorqueValue() {
    if (rigidbody_ == nullptr) rigidbody_ = GetComponent<engine::Rigidbody>();
    return rigidbody_ != nullptr ? Torque.FlipTorqueOnAir / rigidbody_->Mass() : 0.0f;
}

float BikeController::PitchSpin() const {
    // The projection on the right axis drops yaw and roll. There is no null test here: callers
    // must have checked rigidbody_, as FixedUpdate does.
    return Vector3::Dot(rigidbody_->AngularVelocity(), BikeRight());
}

void BikeController::FixedUpdate() {
    if (rigidbody_ == nullptr) return;
    // Tested before the hold and the goal, so a fall kills in those states too. With the lowest
    // ground at -10 the bike dies below -60; a level that gives no height has no fall death.
    if (const std::optional<float> lowest = BikeRunContext::Current().LowestGroundHeight();
        lowest && Position().y < *lowest - kFallDeathDepth) {
        KillPlayer();
        return;
    }
    // Runs ahead of the early returns below, so a held or finished bike is kept in the plane as
    // well.
    ForceBikeToCurvedPath();
    // The flag keeps HoldStill running for one more step after the wait ends. That step is the one
    // that restores the saved constraints; without it the bike would start the run frozen.
    if (ShouldHoldStill() || wheelsHoldPositionSet_) {
        HoldStill();
        return;
    }
    if (isGoalReached_) {
        StopAfterGoal();
        return;
    }
    // The order matters: this call decides the fake flip that the torque and spin steps read, and
    // the spin limits come after the steps that act on the wheels.
    UpdateGasAndBrake();
    UpdateTorque();
    UpdateJump();
    HAX_Physics();
    ToggleHighSpeedColliders();
    UpdateSlowDownZones();
    UpdateMovingPhysicsPlatforms();
}

// The finished run's bike brakes to a stand on the ground, whatever the controls say.
void BikeController::StopAfterGoal() {
    if (!IsAnyWheelOnGround()) return;
    // Only the horizontal speed: gravity and the suspension keep the bike on the ground.
    const float step = kGoalStopDeceleration * engine::Time::fixedDeltaTime();
    const Vector3 v = rigidbody_->Velocity();
    // At a 0.02 s step the speed drops by 0.5 m/s, so 10 m/s is gone after 20 grounded steps.
    // MoveTowards stops at zero and cannot push the bike backward.
    const Vector3 horizontal = Vector3::MoveTowards({v.x, 0.0f, v.z}, Vector3::zero(), step);
    rigidbody_->SetVelocity({horizontal.x, v.y, horizontal.z});
}

void BikeController::AddTorqueToWheel(int index, float amount) {
    const Wheel* wheel = WheelAt(index);
    if (wheel == nullptr || rigidbody_ == nullptr) return;
    const engine::Transform& t = wheel->transform();
    const Vector3 forward = t.Forward();
    const Vector3 up = t.Up();
    const Vector3 p = wheel->Position();
    // Two opposite forces, one below and one above the wheel's centre, cancel as a push and leave
    // pure torque about the wheel's right axis. A positive amount turns the nose down, and the
    // torque is twice the amount, since each force has a lever of one unit.
    rigidbody_->AddForceAtPosition(-forward * amount, p - up);
    rigidbody_->AddForceAtPosition(forward * amount, p + up);
}

void BikeController::UpdateGasAndBrake() {
    // Cleared before the early returns, so the fake flip lasts for one step unless the end of this
    // method sets it again.
    fakeFlipBackward_ = false;
    const bool gas = IsPressingGas();
    const bool brake = IsPressingBrake();
    if (!gas && !brake) return;
    Wheel* rear = WheelAt(1);
    if (rear == nullptr) return;
    const float dt = engine::Time::fixedDeltaTime();

    Vector3 g = rear->GroundForward();
    const Vector3 v = rigidbody_->Velocity();
    const float s = v.Magnitude();
    if (rear->Nylkyttaako() && s < 8.0f) {
        const Vector3 n = rear->NylkytysGroundForward();
        // The direction becomes 80% n and 20% g, then is shortened to 0.8. The length goes into
        // the drive force below, so the push is weaker as well as turned.
        g = (n + (g - n) * 0.2f) * 0.8f;
    }
    const float angle = Vector3::Angle(g, v);
    // Under 90 degrees the bike rolls forward, over 90 backward. Below 1 m/s the direction of
    // travel means little, so the control then drives instead of braking.
    const bool opposes = s > 1.0f && ((brake && angle < 90.0f) || (gas && angle > 90.0f));
    const float limit = gas ? Force.MaxSpeedKMH : Force.MaxReverseSpeedKMH;
    // The speed as a share of the limit: 10 m/s is 36 km/h, which is 0.5 of a 72 km/h limit. A
    // limit of zero gives 1, which allows no drive at all.
    const float r = limit > 0.0f ? s * 3.6f / limit : 1.0f;

    if (opposes && r > 0.05f && IsAnyWheelOnGround()) {
        const float strength = Torque.MaxBrakeTorqueSpeedKMH > 0.0f
                                   ? Mathf::Clamp01(s * 3.6f / Torque.MaxBrakeTorqueSpeedKMH)
                                   : 1.0f;
        // Grows with speed up to the full torque. The brake applies it nose down, as a braking
        // bike dives, and gas against a backward roll applies it nose up.
        const float amount = Torque.BrakingTorque * strength;
        if (gas) {
            if (IsRearOnGround()) {
                AddTorqueToWheel(1, -amount);
            } else {
                AddTorqueToWheel(0, -20.0f * amount);
            }
        } else if (IsFrontWheelOnGround()) {
            AddTorqueToWheel(0, amount);
        } else {
            AddTorqueToWheel(1, amount);
        }
        // Braking takes speed off directly, whatever the wheel grip, and returns: a step either
        // brakes or drives. Holding the brake starts reversing only once the speed has fallen
        // below the thresholds above.
        rigidbody_->SetVelocity(Vector3::MoveTowards(v, Vector3::zero(), Force.BrakingSpeed * dt));
        return;
    }
    // Drive comes from the rear wheel alone, so there is none in the air or on the front wheel,
    // and none at the speed limit.
    if (r >= 0.999f || !IsRearOnGround()) return;

    float k = Mathf::Clamp(Force.ForceCurve.Evaluate(r), 0.0f, 1.0f);
    if (IsOnCustomGround()) k *= CustomGroundSlowingDownPercentage();
    const Vector3 d = brake ? -g : g;
    const float scale = gas ? Force.MaxForce : Force.MaxReverseForce;
    // The step length is part of the force: at 0.02 s the factor dt * 1000 is 20. Changing the
    // physics rate therefore changes the acceleration unless the authored forces change with it.
    Vector3 force = d * (k * scale * dt * 1000.0f);
    Vector3 point = rear->GroundPoint();
    const float a = Vector3::Angle(rear->GroundForward(), Forward());
    if (a > 30.0f) {
        // At 45 degrees this is 0.5, so a WheelieBonus of 1.5 multiplies the force by 1.25. The
        // point of attack also moves from the ground toward the bike's position, which changes how
        // strongly the drive pitches the bike.
        const float pitch01 = Mathf::Clamp01(a / 90.0f);
        force = force * (1.0f + pitch01 * (WheelieBonus - 1.0f));
        point =
            Vector3::LerpUnclamped(point, Position(), Mathf::Clamp01(pitch01 * PhysicsHAX.WheelieHelper01));
    }
    rigidbody_->AddForceAtPosition(force, point);
    // Reversing up a slope steeper than 30 degrees acts as a held flip backward.
    if (brake && !IsPressingFlipForward() && !IsPressingFlipBackward() && d.y > 0.5f)
        fakeFlipBackward_ = true;
}

void BikeController::UpdateTorque() {
    const bool forward = IsPressingFlipForward();
    if (!forward && !IsPressingFlipBackward()) return;
    float b = forward ? 1.0f : -1.0f;
    const float w = PitchSpin();
    if (IsAnyWheelOnGround()) {
        const float torque = forward ? Torque.FlipForwardTorqueOnGround : Torque.FlipBackwardTorqueOnGround;
        const float limit = Torque.AngularVelocityLimitOnGroundToStillApplyTorque;
        // Zero while the bike spins against the asked way, otherwise the share of the limit
        // already reached. A spin of 2 with a limit of 4 gives 0.5, so the torque below is
        // multiplied by 1.5.
        const float q = Sgn(w) == Sgn(b) ? (limit > 0.0f ? std::fabs(w) / limit : 1.0f) : 0.0f;
        int wheel;
        if (forward) {
            // A forward flip prefers the front wheel and a backward flip the rear. The other one
            // is taken only when the preferred wheel is in the air, so the chosen wheel is on the
            // ground.
            wheel = IsFrontWheelOnGround() ? 0 : 1;
        } else {
            wheel = IsRearOnGround() ? 1 : 0;
        }
        // Doubled until the bike spins the asked way, single strength once the spin reaches the limit.
        AddTorqueToWheel(wheel, b * torque * (2.0f - std::min(q, 1.0f)));
        return;
    }
    // With an identity rotation the inertia axes are the body's own, so a torque about the right
    // axis does not leak into yaw or roll.
    if (rigidbody_->InertiaTensorRotation() != Quaternion::identity()) {
        rigidbody_->SetInertiaTensorRotation(Quaternion::identity());
    }
    // The factor applies while the flip works against the present spin. Since zero counts as
    // positive, a backward flip from rest starts with it and a forward flip does not.
    if (Sgn(b) != Sgn(w)) b *= Torque.AirTorqueInReverseDirectionFactor;
    rigidbody_->AddTorque(BikeRight() * (b * Torque.FlipTorqueOnAir));
}

void BikeController::UpdateJump() {
    DriverInput& input = BikeRunContext::Current().Input();
    // Taking the request clears it, so one press gives one jump. A request taken in the air is
    // used up as well and does not wait for the landing.
    isJumpDown_ = std::exchange(input.jump, false);
    if (isJumpDown_) {
        jumpHeld_ = true;
        jumpHeldSteps_ = 0;
    } else if (jumpHeld_ && ++jumpHeldSteps_ >= 2 && !input.jumpHeld) {
        jumpHeld_ = false;
    }
    if (!isJumpDown_ || !IsAnyWheelOnGround()) return;
    Vector3 sum;
    for (int i = 0; i < 2; ++i) {
        if (const Wheel* w = WheelAt(i); w != nullptr && w->IsOnGround()) sum = sum + w->GroundNormal();
    }
    // The jump leaves along the mean normal of the touched ground, not the bike's up. Normals that
    // cancel out give a zero vector, and so no push.
    up_ = sum.Magnitude() > 0.00001f ? sum.Normalized() : Vector3::zero();
    StartRoutine(JumpRoutine());
}

// The push is a velocity change, which ignores mass: JumpForce is the speed added in m/s. up_
// carries the direction across the delay.
engine::Routine BikeController::JumpRoutine() {
    co_await WaitSeconds(Force.JumpDelay);
    // Fires whatever happened meanwhile (left the ground, died).
    if (rigidbody_ != nullptr) rigidbody_->AddForce(up_ * Force.JumpForce, engine::ForceMode::VelocityChange);
}

void BikeController::HAX_Physics() {
    const float dt = engine::Time::fixedDeltaTime();
    const bool flipping = IsPressingFlip();
    const float cap =
        flipping ? PhysicsHAX.MaxAngularVelocityOnGroundFlipping : PhysicsHAX.MaxAngularVelocityOnGround;
    const float w = PitchSpin();
    if (IsAnyWheelOnGround()) {
        // Above the cap the whole angular velocity is replaced by pitch alone, keeping its sign.
        // Below it nothing is touched.
        if (std::fabs(w) > cap) rigidbody_->SetAngularVelocity(BikeRight() * (cap * Sgn(w)));
    } else if (!flipping) {
        // Limits how fast the spin may change in the air without a flip. From 2 rad/s toward 5, at
        // a rate of 10 and a 0.02 s step, it becomes 2.2. While flipping, the spin is left free.
        const float coasting =
            Mathf::MoveTowards(prevAngularVelocity_, w, PhysicsHAX.AngularVelocitySlowingDownSpeedOnAir * dt);
        rigidbody_->SetAngularVelocity(BikeRight() * coasting);
    }
    // Stored on the ground and during flips too, so the first coasting step starts from the real
    // spin and not from an old one.
    prevAngularVelocity_ = PitchSpin();

    if (IsPressingGas() && IsRearOnGround() && !IsFrontWheelOnGround() && !flipping) {
        const float s = rigidbody_->Velocity().Magnitude();
        // Presses the nose down while the rear wheel drives alone. It fades with speed in m/s:
        // three quarters remain at 25, nothing from 100 on. A held flip switches it off, so a
        // wanted wheelie stays possible.
        AddTorqueToWheel(0, PhysicsHAX.AntiWheelieTorque * (1.0f - Mathf::Clamp01(s / 100.0f)));
    }
}

void BikeController::ToggleHighSpeedColliders() {
    // Works once, in the first step that is neither held nor past the goal. No speed is tested,
    // and the colliders are not switched on again here.
    if (firstFullStepDone_) return;
    firstFullStepDone_ = true;
    if (CollidersToTurnOffOnHighSpeeds.empty()) return;
    for (const auto& c : CollidersToTurnOffOnHighSpeeds) {
        if (engine::Collider* collider = c.Get()) collider->SetEnabled(false);
    }
    isGoingHighSpeed_ = true;
}
