/*
 * Poses a living rider in LateUpdate and turns it into a ragdoll once, at its death. Start
 * subscribes to jump and death and makes the body parts kinematic; for a ghost, SetGhostGhostBike
 * has to run first, because it gathers the parts from the ghost layer and picks the source of
 * events. While riding, UpdateInput turns flip presses into animator triggers, and
 * UpdateHipConstraint blends the hip pose from the lean driver's position and the jump timer.
 * OnPlayerDied switches the animation off, hands the parts to physics and pushes them apart. The
 * order of _bodyParts matters throughout, since other code picks parts by index.
 */
#include "bike/rider/driver_animations.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "bike/camera_controller.h"
#include "bike/wheel.h"
#include "engine/anim/animator.h"
#include "engine/anim/pose_constraints.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Log;
using engine::Vector3;

engine::Transform* DriverAnimations::RagdollTransform() const {
    const engine::Rigidbody* first = _bodyParts.empty() ? nullptr : _bodyParts[0].Get();
    return first != nullptr ? &first->transform() : nullptr;
}

// Which branch runs depends on _isGhost being final by now: an unmarked ghost would subscribe to
// the player's jump and collect parts from layer 8 instead of 11. For a marked ghost the parts are
// already collected, so the collection below is skipped and RegisterGhostEvents returns at once.
void DriverAnimations::Start() {
    _bikeController = GetComponent<BikeController>();
    if (!_isGhost) {
        jumpSubscription_ = BikeRunContext::Current().OnJumpPressed([this] { OnJump(); });
        if (_bikeController != nullptr)
            deathSubscription_ = _bikeController->OnPlayerDied.SubscribeScoped([this] { OnPlayerDied(); });
    } else {
        RegisterGhostEvents();
    }
    // Our bikes carry their wheels as children, on the rider's layer: they are no body parts.
    _wheels.clear();
    for (Wheel* w : GetComponentsInChildren<Wheel>(true))
        _wheels.emplace_back(w);
    if (!_isGhost) CollectBodyParts(kPlayerLayer);
    ToggleBodies(false);
    // One entry is pushed per constraint, with 0 for a null one, so this list is as long as
    // HipRotationConstraints. UpdateHipConstraint uses its size as the loop bound before indexing
    // the constraints.
    _originalHipRotationOffsets.clear();
    for (const auto& c : HipRotationConstraints) {
        const engine::MultiAimConstraint* aim = c.Get();
        _originalHipRotationOffsets.push_back(aim != nullptr ? aim->offset.x : 0.0f);
    }
    // The aim target of a constraint is its first child. A missing constraint or child leaves a
    // null target here, and UpdateHipConstraint then skips that index.
    for (size_t i = 0; i < 2; ++i) {
        const engine::MultiAimConstraint* aim =
            i < HipRotationConstraints.size() ? HipRotationConstraints[i].Get() : nullptr;
        engine::Transform* target =
            aim != nullptr && aim->transform().ChildCount() > 0 ? aim->transform().GetChild(0) : nullptr;
        _hipRotationTargetTransforms[i].Reset(target);
    }
}

void DriverAnimations::OnDestroy() {
    jumpSubscription_.Reset();
    deathSubscription_.Reset();
    // While the rider lives, its parts are still below this object and go with it. After a crash
    // ToggleBodies has moved them under the bike's parent, so those no longer below this transform
    // have to be destroyed one by one.
    if (_isAlive) return;
    for (const auto& ref : _bodyParts) {
        engine::Rigidbody* part = ref.Get();
        if (part != nullptr && !part->transform().IsChildOf(transform())) engine::Destroy(part->gameObject());
    }
}

void DriverAnimations::SetGhostGhostBike(GhostRiderSource& bike) {
    _ghostBikeController = &bike;
    CollectBodyParts(kGhostLayer);
    _isGhost = true;
    RegisterGhostEvents();
}

// Reached from both SetGhostGhostBike and Start, in either case possibly without a source. The
// flag is set only once a source exists, so a call that comes too early does not block the later
// one.
void DriverAnimations::RegisterGhostEvents() {
    if (_ghostEventsRegistered || _ghostBikeController == nullptr) return;
    _ghostEventsRegistered = true;
    jumpSubscription_ = _ghostBikeController->OnJumpPressed([this] { OnJump(); });
    deathSubscription_ = _ghostBikeController->OnGhostDied([this] { OnPlayerDied(); });
}

// The order found here is the order of _bodyParts: RagdollTransform returns index 0 and the crash
// camera follows index 10, so reordering the rider's hierarchy changes both. The object's own
// rigidbody and the wheels are left out, or a crash would detach them as if they were limbs.
void DriverAnimations::CollectBodyParts(int layer) {
    _bodyParts.clear();
    for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>()) {
        if (&body->gameObject() == &gameObject() || body->gameObject().layer() != layer) continue;
        if (body->GetComponent<Wheel>() != nullptr) continue;
        _bodyParts.emplace_back(body);
    }
}

// Null entries are dropped, so callers can use the result unchecked. A list that holds only null
// entries gives an empty result and does not fall back to the single Animator.
std::vector<engine::Animator*> DriverAnimations::AllAnimators() const {
    std::vector<engine::Animator*> out;
    if (Animators.empty()) {
        if (engine::Animator* a = Animator.Get()) out.push_back(a);
        return out;
    }
    for (const auto& a : Animators) {
        if (a.Get() != nullptr) out.push_back(a.Get());
    }
    return out;
}

void DriverAnimations::ToggleBodies(bool enabled) {
    if (enabled) {
        // The rigs stop before the parts become dynamic, since constraints still writing the pose
        // would work against the physics.
        for (engine::Animator* a : AllAnimators()) {
            if (engine::RigBuilder* rig = a->GetComponent<engine::RigBuilder>()) rig->SetEnabled(false);
        }
    }
    for (const auto& ref : _bodyParts) {
        engine::Rigidbody* part = ref.Get();
        if (part == nullptr) continue;
        part->SetIsKinematic(!enabled);
        if (engine::Collider* c = part->GetComponent<engine::Collider>()) {
            c->SetIsTrigger(!enabled);
            // While riding nothing reacts to the rider's body (the bike's own sensors take the hits), so
            // its colliders stay off and the ride pays nothing for them.
            c->SetEnabled(enabled);
        }
    }
    if (!enabled) return;
    // With no bike to ask, the parts start from rest. The speed is handed out in the second loop,
    // after the first has made the parts non-kinematic.
    const Vector3 velocity = _isGhost ? (_ghostBikeController ? _ghostBikeController->Velocity() : Vector3())
                                      : (_bikeController ? _bikeController->Velocity() : Vector3());
    // The parts become siblings of this object, so the bike's further movement no longer carries
    // them along.
    engine::Transform* parent = transform().Parent();
    for (const auto& ref : _bodyParts) {
        engine::Rigidbody* part = ref.Get();
        if (part == nullptr) continue;
        part->transform().SetParent(parent, true);
        if (engine::Collider* c = part->GetComponent<engine::Collider>())
            c->SetSharedMaterial(RagdollMaterial);
        part->gameObject().SetLayer(_isGhost ? kGhostLayer : kPlayerLayer);
        part->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        part->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
        part->SetVelocity(velocity);
    }
}

void DriverAnimations::LateUpdate() {
    UpdateInput();
    UpdateHipConstraint();
}

float DriverAnimations::LeanDriver() const {
    const engine::Transform* helper = AnimationHelperTransform.Get();
    return helper != nullptr ? helper->LocalPosition().z : 0.0f;
}

void DriverAnimations::Trigger(const char* name) {
    for (engine::Animator* a : AllAnimators())
        a->SetTrigger(name);
}

void DriverAnimations::UpdateInput() {
    bool forward = false, backward = false, held = false;
    if (_isGhost) {
        if (_ghostBikeController == nullptr) return;
        forward = _ghostBikeController->WasFlipForwardDownedThisFrame();
        backward = _ghostBikeController->WasFlipBackwardDownedThisFrame();
        held = _ghostBikeController->IsFlipDown();
    } else {
        BikeRunContext& run = BikeRunContext::Current();
        forward = run.WasFlipForwardPressedThisFrame();
        backward = run.WasFlipBackwardPressedThisFrame();
        const DriverInput& input = run.Input();
        held = input.flipForward || input.flipBackward;
    }
    // Forward wins when both directions are pressed in one frame. Changing direction without
    // letting go swaps the two flags, so the release triggers only the return from the latest
    // lean: back, then forward, then release sends "Left", "Right", "FromRight".
    if (forward) {
        Trigger("Right");
        _isAnimatingRight = true;
        _isAnimatingLeft = false;
        CalculateAnimationSpeed(false);
    } else if (backward) {
        Trigger("Left");
        _isAnimatingLeft = true;
        _isAnimatingRight = false;
        CalculateAnimationSpeed(true);
    }
    // Past this point no flip is held. The return trigger goes out once, because the flags are
    // cleared right after it, while the speed is set back to 1 on every such frame. A press
    // already released within its own frame sends both its triggers in this call.
    if (held) return;
    if (_isAnimatingLeft) Trigger("FromLeft");
    if (_isAnimatingRight) Trigger("FromRight");
    _isAnimatingLeft = _isAnimatingRight = false;
    SetAnimatorSpeed(1.0f);
}

// Adjusts the playback speed to how far the lean has to travel. Up to a distance of 1, from idle
// to one end, the speed stays 1; from there it moves linearly to SpeedFactorOnEndToEndAnimations
// at distance 2. With the default 0.5, pressing forward at lean -0.5 gives d = 1.5 and speed 0.75,
// and at lean -1 it gives d = 2 and speed 0.5.
void DriverAnimations::CalculateAnimationSpeed(bool flipBackwardPressed) {
    const float target = flipBackwardPressed ? -1.0f : 1.0f;
    const float d = std::fabs(target - LeanDriver());
    SetAnimatorSpeed(d <= 1.0f ? 1.0f
                               : 1.0f + (SpeedFactorOnEndToEndAnimations - 1.0f) *
                                            engine::Mathf::Clamp01(d - 1.0f));
}

void DriverAnimations::SetAnimatorSpeed(float speed) {
    if (engine::Animator* a = Animator.Get()) a->speed = speed;
}

void DriverAnimations::UpdateHipConstraint() {
    const float a = LeanDriver();
    const bool forward = a > 0.0f;
    // The sign of the lean picks the end pose and its size is the blend weight, so lean -0.5 gives
    // the point halfway between IdlePosition and BackwardPosition. The cap at 1 keeps the hips
    // from overshooting an end pose.
    const float t = std::min(std::fabs(a), 1.0f);
    const Vector3 key = forward ? ForwardPosition : BackwardPosition;
    const Vector3 p = IdlePosition + (key - IdlePosition) * t;
    // This call also advances the jump timer, so it has to run exactly once per frame, even
    // without a hip constraint. The offset below uses other axes than the keys: up goes to z and
    // forward to negative y. With p = (0, 0.2, 0.1) and j = 0.05 it becomes (0, -0.1, 0.25).
    const float j = GetJumpOffset();
    if (engine::MultiPositionConstraint* hip = HipConstraint.Get())
        hip->offset = Vector3(0.0f, -p.z, p.y + j);
    if (!OverrideHipRotation) return;
    const RotationConstraints& data = HipRotationConstraintsData;
    for (size_t i = 0; i < _originalHipRotationOffsets.size() && i < 2; ++i) {
        const std::vector<float>& keys =
            forward ? data.ForwardRotationDeltaOffsets : data.BackwardRotationDeltaOffsets;
        if (i >= data.IdleRotationDeltaOffsets.size() || i >= keys.size()) continue;
        const float idle = data.IdleRotationDeltaOffsets[i];
        const float angle = idle + (keys[i] - idle) * t;
        const engine::MultiAimConstraint* aim = HipRotationConstraints[i].Get();
        const engine::Transform* constrained = aim != nullptr ? aim->constrainedObject.Get() : nullptr;
        if (constrained == nullptr && aim != nullptr) constrained = &aim->transform();
        const engine::Transform* reference =
            i < HipRotationTargets.size() ? HipRotationTargets[i].Get() : nullptr;
        engine::Transform* target = _hipRotationTargetTransforms[i].Get();
        if (constrained == nullptr || reference == nullptr || target == nullptr) continue;
        const Vector3 c = constrained->Position();
        // Swings the reference point around the bone's right axis by the blended angle, keeping
        // its distance to the bone; idle 10 and key 30 at t = 0.5 give 20 degrees. Starting from
        // the reference each frame, not from the target's last position, keeps the turn from
        // adding up.
        const engine::Quaternion turn = engine::Quaternion::AngleAxis(-angle, constrained->Right());
        target->SetPosition(c + turn * (reference->Position() - c));
    }
}

// Evaluates the curve before advancing the timer, so the first frame after a jump uses time 0.
// With JumpAnimationTime 0.5, a timer of 0.25 reads the curve at 0.5. Once the timer passes the
// end the offset is 0, so a curve that does not finish at 0 makes the hips snap. A jump time of 0
// reads the curve's end instead of dividing by zero.
float DriverAnimations::GetJumpOffset() {
    if (!_isJumpAnimationOn) return 0.0f;
    const float time = JumpAnimationTime > 0.0f ? _jumpTimer / JumpAnimationTime : 1.0f;
    const float value = JumpAnimationAmplitude * JumpHipPositionCurve.Evaluate(time);
    _jumpTimer += engine::Time::deltaTime();
    if (_jumpTimer > JumpAnimationTime) _isJumpAnimationOn = false;
    return value;
}

void DriverAnimations::OnJump() {
    _isJumpAnimationOn = true;
    _jumpForceGiven = false;
    _jumpTimer = 0.0f;
}

void DriverAnimations::OnPlayerDied() {
    // Death is final: a repeated event must not detach and push the parts a second time. OnDestroy
    // also relies on this flag to know that parts were let go.
    if (!_isAlive) return;
    _isAlive = false;
    SetEnabled(false);
    for (engine::Animator* a : AllAnimators())
        a->SetEnabled(false);
    ToggleBodies(true);
    // A ghost's crash never takes the camera, and neither does a crash after the goal.
    if (!_isGhost && !BikeRunContext::Current().IsGoalReached()) {
        CameraController* camera = CameraController::Instance();
        const auto part = static_cast<size_t>(kCameraBodyPart);
        if (camera != nullptr && part < _bodyParts.size() && _bodyParts[part].Get() != nullptr) {
            camera->SetNewTarget(_bodyParts[part]->transform());
        } else if (part >= _bodyParts.size()) {
            Log::Error("DriverAnimations on '{}': {} body parts, the camera's part {} is missing",
                       gameObject().name(), _bodyParts.size(), part);
        }
    }
    const Vector3 from = _isGhost ? (_ghostBikeController ? _ghostBikeController->Position() : Vector3())
                                  : (_bikeController ? _bikeController->Position() : transform().Position());
    for (const auto& ref : _bodyParts) {
        engine::Rigidbody* part = ref.Get();
        if (part == nullptr) continue;
        const Vector3 away = part->transform().Position() - from;
        // A part at the bike's very position has no direction to be pushed in, so it is skipped.
        // The others get the same acceleration whatever their mass or distance.
        if (away.Magnitude() < 0.00001f) continue;
        part->AddForce(away.Normalized() * 100.0f, engine::ForceMode::Acceleration);
    }
}

namespace engine {

bool FieldTraits<RotationConstraints, void>::Read(RotationConstraints& value, const nlohmann::json& json,
                                                  ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    using Member = std::vector<float> RotationConstraints::*;
    const std::pair<const char*, Member> members[] = {
        {"ForwardRotationDeltaOffsets", &RotationConstraints::ForwardRotationDeltaOffsets},
        {"IdleRotationDeltaOffsets", &RotationConstraints::IdleRotationDeltaOffsets},
        {"BackwardRotationDeltaOffsets", &RotationConstraints::BackwardRotationDeltaOffsets}};
    // A key that is absent leaves its list as it was. A list that fails to parse stops the read
    // with its key put before the message, and lists read before it keep their new values.
    for (const auto& [key, member] : members) {
        const auto it = json.find(key);
        if (it == json.end()) continue;
        if (!FieldTraits<std::vector<float>>::Read(value.*member, *it, ctx)) {
            ctx.error = std::string(key) + ": " + ctx.error;
            return false;
        }
    }
    return true;
}

}  // namespace engine

REFLECT(DriverAnimations, FIELD(Animator), FIELD(Animators), FIELD(PlayerController), FIELD(RagdollMaterial),
        FIELD(AnimationHelperTransform), FIELD(HipConstraint), FIELD(HipRotationConstraints),
        FIELD(BackwardPosition), FIELD(IdlePosition), FIELD(ForwardPosition), FIELD(OverrideHipRotation),
        FIELD(HipRotationConstraintsData), FIELD(HipRotationTargets), FIELD(SpeedFactorOnEndToEndAnimations),
        FIELD(JumpHipPositionCurve), FIELD(JumpAnimationTime), FIELD(JumpAnimationAmplitude),
        FIELD(JumpHipTargetForce), FIELD(HipTarget), METHOD(OnJump), METHOD(OnPlayerDied));
