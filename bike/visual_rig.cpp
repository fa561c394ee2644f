/*
 * Poses the moving parts of the bike model from its wheels and body. The Start methods find the
 * parts' owners and take rest offsets, which the update methods then apply to the current poses.
 * FrontFork and SwingArm serve both a player bike and a ghost, and disable themselves on its death
 * event. Spring works in the fixed step because it pushes a rigid body by force.
 */
#include "bike/visual_rig.h"

#include <cmath>

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/wheel.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector3;

float FrontFork::DirectionOffset(Vector3 v, Vector3 n) {
    const float length = n.SqrMagnitude() < 1.17549435e-38f ? 0.0f : Vector3::Project(v, n).Magnitude();
    // With a near-zero v or n there is no angle to take, so the result counts as positive.
    const bool positive = v.Magnitude() * n.Magnitude() < 1e-15f || Vector3::Angle(v, n) < 45.0f;
    return positive ? length : -length;
}

void FrontFork::Start() {
    ::Wheel* wheel = Wheel.Get();
    // The offsets below need a wheel that is already set up; otherwise the fork switches itself
    // off, and nothing here turns it on again.
    if (wheel == nullptr || !wheel->IsSetUp()) {
        SetEnabled(false);
        return;
    }
    wheelTransform_ = &wheel->transform();
    // Measured from the wheel's own transform but applied from VisualPosition in Update, so the
    // fork follows the tyre's travel. Only the up and forward parts are kept; a sideways offset is
    // dropped.
    const Vector3 v = transform().Position() - wheelTransform_->Position();
    frontForkUpOffset_ = DirectionOffset(v, wheelTransform_->Up());
    frontForkForwardOffset_ = DirectionOffset(v, wheelTransform_->Forward());
    if (BikeController* bike = GetComponentInParent<BikeController>(true)) {
        died_ = bike->OnPlayerDied.SubscribeScoped([this] { SetEnabled(false); });
    } else if (GhostBikeController* ghost = GetComponentInParent<GhostBikeController>(true)) {
        died_ = ghost->OnGhostDied.SubscribeScoped([this] { SetEnabled(false); });
    } else {
        SetEnabled(false);
    }
}

void FrontFork::Update() {
    const ::Wheel* wheel = Wheel.Get();
    if (wheel == nullptr || wheelTransform_ == nullptr) return;
    transform().SetPosition(wheel->VisualPosition() + wheelTransform_->Up() * frontForkUpOffset_ +
                            wheelTransform_->Forward() * frontForkForwardOffset_);
}

// A player bike is looked for first, and bike_ staying null is what tells LateUpdate to take the
// up direction from the ghost root.
void SwingArm::Start() {
    bike_ = GetComponentInParent<BikeController>(true);
    if (bike_ != nullptr) {
        rearWheelTransform_.Reset(bike_->GetRearVisualWheel());
        died_ = bike_->OnPlayerDied.SubscribeScoped([this] { SetEnabled(false); });
    } else if (GhostBikeController* ghost = GetComponentInParent<GhostBikeController>(true)) {
        ghostRoot_.Reset(ghost->Transform());
        rearWheelTransform_.Reset(ghost->RearWheelTransform());
        died_ = ghost->OnGhostDied.SubscribeScoped([this] { SetEnabled(false); });
    } else {
        SetEnabled(false);
    }
}

void SwingArm::LateUpdate() {
    const engine::Transform* rear = rearWheelTransform_.Get();
    const engine::Transform* ghostRoot = ghostRoot_.Get();
    if (rear == nullptr || (bike_ == nullptr && ghostRoot == nullptr)) return;
    engine::Transform& t = transform();
    const Vector3 up = bike_ != nullptr ? bike_->Up() : ghostRoot->Up();
    const Vector3 d = rear->Position() - t.Position();
    // The angle from the bike's up to the wheel has no sign, so the cross product against the
    // arm's right axis supplies it. With a wheel level behind the arm, theta is 90 and the test
    // fails, giving -10 - 90 = -100 degrees at the default DeltaAngle. Pitching about that same
    // axis leaves it unchanged, so the arm's last pitch cannot flip the sign.
    const float theta = up.Magnitude() * d.Magnitude() < 1e-15f ? 0.0f : Vector3::Angle(up, d);
    const bool positive = Vector3::Dot(Vector3::Cross(up, d), t.Right()) > 0.0f;
    t.SetLocalRotation(Quaternion::Euler(positive ? DeltaAngle + theta : DeltaAngle - theta, 0.0f, 0.0f));
}

void Jointti::Start() {
    body_ = GetComponentInParent<engine::Rigidbody>(true);
    if (body_ != nullptr) offset_ = body_->transform().InverseTransformPoint(transform().Position());
}

void Jointti::Update() {
    const engine::Transform* target = lol.Get();
    if (body_ == nullptr || target == nullptr) return;
    const float h = body_->transform().InverseTransformPoint(target->Position()).y;
    // Only the y part moves, with the target's height in the body's frame; x and z stay at the
    // negated offset_.
    transform().SetLocalPosition(Vector3(0.0f, h, 0.0f) - offset_);
}

void Level::Start() {
    controller_ = GetComponentInParent<BikeController>(true);
}

void Level::Update() {
    // Set as a world rotation, which overrides the pitch and roll inherited from the parents.
    // Without a bike it stays unrotated.
    transform().SetRotation(controller_ != nullptr
                                ? Quaternion::Euler(0.0f, controller_->currentYRotation, 0.0f)
                                : Quaternion::identity());
}

void Spring::Start() {
    if (engine::Transform* obj = SpringObj.Get()) {
        body_.Reset(obj->gameObject().GetComponent<engine::Rigidbody>());
        // Detached with its world pose kept, so the bike no longer carries the body along and only
        // the spring and the Radius limit tie it to the target.
        obj->SetParent(nullptr, true);
    }
    if (engine::Transform* hip = HipTarget.Get()) hip->SetParent(nullptr, true);
}

void Spring::FixedUpdate() {
    engine::Transform* obj = SpringObj.Get();
    const engine::Transform* target = SpringTarget.Get();
    if (obj == nullptr || target == nullptr) return;
    const Vector3 toObj = obj->Position() - target->Position();
    const float dist = toObj.Magnitude();
    // Hard limit before any force: at 3 m with a Radius of 2 the body is put back to 2 m in the
    // same direction, and c below becomes 1.
    if (dist > Radius) obj->SetPosition(target->Position() + toObj * (Radius / dist));
    const float c = engine::Mathf::Clamp01(Radius > 0.0f ? dist / Radius : 1.0f);
    // Positive while the body nears the target, so damping then weakens the pull. With c going
    // from 0.5 to 0.4 in 0.02 s the rate is 5, and the default values give 0.4 * 100 - 5 * 2.5 =
    // 27.5.
    const float rate = (compression_ - c) / engine::Time::fixedDeltaTime();
    compression_ = c;
    // At the target there is no direction to pull in. compression_ is already stored, so the next
    // step's rate stays right.
    if (std::fabs(dist) <= 0.001f) return;
    const Vector3 toTarget = target->Position() - obj->Position();
    if (toTarget.Magnitude() < 1e-5f) return;
    if (engine::Rigidbody* body = body_.Get())
        body->AddForce(toTarget.Normalized() * (c * SpringForce - rate * Damper));
}

REFLECT(FrontFork, FIELD(Wheel));
REFLECT(SwingArm, FIELD(DeltaAngle));
REFLECT(Jointti, FIELD(lol));
REFLECT(Level);
REFLECT(Spring, FIELD(SpringTarget), FIELD(SpringObj), FIELD(HipTarget), FIELD(SpringForce), FIELD(Damper),
        FIELD(Radius));
