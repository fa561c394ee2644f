// The visible wheel (placement and spin each frame) and the wheel breaking off when the rider dies.
#include <cmath>
#include <optional>
#include <span>

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/wheel.h"
#include "bike/wheel_fan.h"
#include "engine/base/mathf.h"
#include "engine/base/random.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Mathf;
using engine::Physics;
using engine::Quaternion;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;

namespace {
// A ghost's wheel makes do with half the rays.
constexpr int kVisualRays = 20;
constexpr int kGhostVisualRays = 10;
}  // namespace

// Until the first-frame set-up fills transform_ there is nothing to place, and after death the
// loose body moves the wheel, so a broken-off wheel must not be pulled back to the bike.
void Wheel::Update() {
    if (!isAlive_ || transform_ == nullptr) return;
    UpdateVisualWheel();
}

void Wheel::UpdateVisualWheel() {
    engine::Transform* visual = VisualTransform.Get();
    const engine::Transform* start = rayStart_.Get();
    const BikeController* bike = bike_.Get();
    if (visual == nullptr || start == nullptr) return;
    const float dt = engine::Time::deltaTime();

    // Rolling speed is measured only on the ground. In the air currentRotatingSpeed_ keeps its
    // last value, so the wheel spins on at the speed it left with.
    if (isOnGround_ && (bike == nullptr || !bike->ShouldHoldStill())) {
        const Vector3 v = Velocity();
        float rate = 0.0f;
        if (dt > 0.001f && v.Magnitude() >= 0.01f) {
            const float d1 = Vector3::Distance(visual->Position(), oldPos_);
            const float d2 = Vector3::Distance(groundPoint_, oldGroundPoint_);
            const Vector3 gf = GroundForward();
            // A zero vector has no angle to compare, so it counts as forward.
            const float sign =
                v.SqrMagnitude() == 0.0f || gf.SqrMagnitude() == 0.0f || Vector3::Angle(v, gf) < 90.0f
                    ? 1.0f
                    : -1.0f;
            // The smaller of the two distances counts as rolled, so neither a hub bob nor a jump
            // of the ground point alone spins the wheel. With Radius 0.35, 0.07 m in 0.02 s is 0.2
            // rad, or about 573 degrees per second.
            rate = std::min(d1, d2) * sign * Mathf::Rad2Deg / Radius / dt;
        }
        currentRotatingSpeed_ = rate;
        oldPos_ = visual->Position();
        oldGroundPoint_ = groundPoint_;
    }
    currentAngle_ = Mathf::Repeat(currentAngle_ + currentRotatingSpeed_ * dt, 360.0f);
    visual->SetLocalRotation(Quaternion::Euler(currentAngle_, 0.0f, 0.0f));

    const Vector3 up = start->Up();
    const Vector3 down = -up;
    const Vector3 origin = start->Position();
    // Puts the wheel back at last frame's drop below the ray start first. The bike's own motion is
    // thus followed at once, and the limited step below smooths only the suspension travel.
    visual->SetPosition(origin - up * offset_);
    Vector3 target;
    // A fan of one: it finds what a lone ray finds, with a cheaper search of the ground's meshes.
    std::optional<RaycastHit> hit;
    Physics::RaycastFan(origin, std::span<const Vector3>(&down, 1),
                        std::span<std::optional<RaycastHit>>(&hit, 1), SuspensionTravel + Radius, BikeMask(),
                        QueryTriggerInteraction::Ignore);
    if (hit) {
        // Backs off one Radius from the hit so the tyre rests on the ground: a hit at 0.6 m with
        // Radius 0.35 puts the hub 0.25 m below the ray start.
        target = ProjectPositionOnWheelUp(origin - up * (hit->distance - Radius));
        // Down turned about the right axis from -45 to +45 degrees, in the ray start's frame.
        static const auto fan = WheelFan<kVisualRays>::Spread(-45.0f, 45.0f);
        static const auto ghostFan = WheelFan<kGhostVisualRays>::Spread(-45.0f, 45.0f);
        const Vector3* directions = isGhost_ ? ghostFan.directions : fan.directions;
        const int count = isGhost_ ? kGhostVisualRays : kVisualRays;
        const Quaternion rotation = start->Rotation();
        // Starting at Radius means a fan that hits nothing gives no lift.
        float shortest = Radius;
        Vector3 dirs[kVisualRays];
        for (int i = 0; i < count; ++i)
            dirs[i] = rotation * directions[i];
        RaycastHit nearest;
        if (Physics::RaycastFanNearest(target, std::span<const Vector3>(dirs, count), nearest, Radius,
                                       BikeMask(), QueryTriggerInteraction::Ignore))
            shortest = std::min(shortest, nearest.distance);
        // Ground ahead or behind that cuts into the tyre lifts the hub by the overlap: a nearest
        // hit at 0.30 m with Radius 0.35 raises it 0.05 m.
        if (shortest < Radius) target = target + transform_->Up() * (Radius - shortest);
    } else {
        target = Position() - up * VisualWheelOffset;
    }
    // The floor of 0.01 also covers a rebounding, negative rate. With a gain of 50 the wheel still
    // closes in at 0.5 m/s, so it cannot stall short of its target.
    const float step = dt * TESTI10 * std::max(suspensionCompressionVelocity_, 0.01f);
    visual->SetPosition(Vector3::MoveTowards(visual->Position(), target, step));
    offset_ = Vector3::Distance(visual->Position(), origin);
}

void Wheel::OnPlayerDied() {
    if (!isAlive_) return;
    // Listeners run while the wheel is still alive and attached; the guard above keeps a second
    // death from firing the event again.
    OnWheelDestroyed.Invoke();
    isAlive_ = false;
    // A loose wheel carries nothing: it is on no ground from here on.
    isOnGround_ = false;
    isOnCustomGround_ = false;
    isOnMovingPhysicsPlatform_ = false;
    engine::Transform& t = transform();
    engine::Transform* visual = VisualTransform.Get();
    t.SetParent(nullptr, true);
    if (visual != nullptr) {
        // The body takes over the pose of the visible wheel, which then becomes its child at zero
        // offset, so the wheel does not jump on screen as it breaks off.
        t.SetPositionAndRotation(visual->Position(), visual->Rotation());
        visual->SetParent(&t, false);
        visual->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    }
    // Joints go at once rather than at the end of the frame, so none can hold the body when it
    // gets its velocity.
    for (engine::Joint* j : GetComponents<engine::Joint>())
        engine::DestroyImmediate(j);
    if (engine::SphereCollider* c = collider_.Get()) engine::DestroyImmediate(c);
    engine::Rigidbody* body = rigidbody_.Get();
    if (body == nullptr) body = &gameObject().AddComponent<engine::Rigidbody>();
    body->SetUseGravity(true);
    if (isGhost_ || bike_) body->SetVelocity(Velocity());
    body->AddTorque(engine::Random::OnUnitSphere() * 10.0f, engine::ForceMode::VelocityChange);
    // A loose tyre of the wheel's size stands in for a hull of its mesh.
    engine::SphereCollider& loose = gameObject().AddComponent<engine::SphereCollider>();
    loose.SetRadius(Radius);
    gameObject().SetLayer(isGhost_ ? GhostBikeController::kGhostLayer : 8);
}

void Wheel::OnPlayerDestroyed() {
    engine::Destroy(gameObject());
}
