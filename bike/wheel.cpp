// Wheel start-up, the ray suspension, the tyre-circle contact probe and the wheel's contact handlers.
#include "bike/wheel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "bike/bike_controller.h"
#include "bike/custom_ground.h"
#include "bike/effects/object_pool.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/wheel_fan.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact_modification.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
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
// Every layer except 6 (kept out of wheel rays), 8 (the player's bike and its parts) and 11 (ghosts).
constexpr std::uint32_t kWheelRayMask = ~((1u << 6) | (1u << 8) | (1u << 11));
// The counts include both ends of an arc: 21 rays leave 20 gaps, so the steps further down divide
// by one less than the count.
constexpr int kSuspensionRays = 21;
constexpr int kProbeRays = 25;
constexpr int kAboveGroundRays = 20;

template <int N>
struct Fan : WheelFan<N> {
    using WheelFan<N>::WheelFan;
    using WheelFan<N>::directions;
    // The fan turned by `rotation` from `origin`, in one query: hits[k] for direction k.
    void Cast(Vector3 origin, Quaternion rotation, float length, std::optional<RaycastHit> (&hits)[N]) const {
        Vector3 turned[N];
        Turn(rotation, turned);
        Physics::RaycastFan(origin, turned, hits, length, kWheelRayMask, QueryTriggerInteraction::Ignore);
    }
    // Only the nearest hit of the fan (the first ray's on a tie).
    bool CastNearest(Vector3 origin, Quaternion rotation, float length, RaycastHit& nearest) const {
        Vector3 turned[N];
        Turn(rotation, turned);
        return Physics::RaycastFanNearest(origin, turned, nearest, length, kWheelRayMask,
                                          QueryTriggerInteraction::Ignore);
    }

private:
    // Directions are stored in the wheel's own frame and turned into a copy, so one static fan can
    // serve all wheels.
    void Turn(Quaternion rotation, Vector3 (&turned)[N]) const {
        for (int k = 0; k < N; ++k)
            turned[k] = rotation * directions[k];
    }
};

// Falls back to a search up the hierarchy for a collider without an attached body. The result may
// be null, and callers test it.
engine::Rigidbody* BodyAtOrAbove(engine::Collider& collider) {
    if (engine::Rigidbody* body = collider.AttachedRigidbody()) return body;
    return collider.gameObject().GetComponentInParent<engine::Rigidbody>();
}
}  // namespace

Wheel::Wheel() = default;
Wheel::~Wheel() = default;

std::uint32_t Wheel::BikeMask() const {
    return kWheelRayMask;
}

// The hub, not the transform: the wheel's transform stays at its rest place and hubOffset_ holds
// how far the suspension has moved the tyre along the wheel's up.
Vector3 Wheel::Position() const {
    return transform().Position() + transform().Up() * hubOffset_;
}

void Wheel::SetHubOffset(float offset) {
    // The hub slides along the wheel's up between full extension and the ray start.
    offset = Mathf::Clamp(offset, -(SuspensionTravel + OrigOffset), OrigOffset);
    // Compared with the stored offset, so moves under a millimetre are skipped but a slow drift is
    // still applied once it adds up to one.
    if (std::fabs(offset - hubOffset_) < 0.001f) return;
    hubOffset_ = offset;
    if (engine::SphereCollider* c = collider_.Get()) {
        // The collider's centre is in local units while offset is in world units: an offset of 0.2
        // on a wheel scaled by 2 becomes 0.1.
        const float scale = transform().LossyScale().y;
        c->SetCenter({0.0f, scale != 0.0f ? offset / scale : offset, 0.0f});
    }
}
Vector3 Wheel::Up() const {
    return transform().Up();
}
Vector3 Wheel::VisualPosition() const {
    const engine::Transform* v = VisualTransform.Get();
    return v != nullptr ? v->Position() : Position();
}
Vector3 Wheel::RayStartPosition() const {
    return Position() + Up() * OrigOffset;
}
bool Wheel::IsColliderOn() const {
    const engine::SphereCollider* c = collider_.Get();
    return c != nullptr && !c->IsTrigger();
}
bool Wheel::IsOnCollision() const {
    return RecentCollisionContact();
}
// A contact stays recent through the frame after its last callback. The second test rejects a
// negative stamp, which would otherwise pass in frame 0, since -1 >= 0 - 1.
bool Wheel::RecentCollisionContact() const {
    return lastOnCollisionStayFrame_ >= engine::Time::frameCount() - 1 && lastOnCollisionStayFrame_ >= 0;
}

float Wheel::YRotation() const {
    if (isGhost_) {
        const GhostBikeController* ghost = ghost_.Get();
        return ghost != nullptr ? ghost->YRotation() : 0.0f;
    }
    const BikeController* bike = bike_.Get();
    return bike != nullptr ? bike->currentYRotation : 0.0f;
}

Vector3 Wheel::Velocity() const {
    if (isGhost_) {
        const GhostBikeController* ghost = ghost_.Get();
        return ghost != nullptr ? ghost->Velocity() : Vector3::zero();
    }
    const BikeController* bike = bike_.Get();
    return bike != nullptr ? bike->Velocity() : Vector3::zero();
}

// Has to run before Start, which uses isGhost_ and ghost_ to choose what the wheel rides with and
// whose events it listens to. As a trigger, the sphere pushes nothing.
void Wheel::SetGhostWheel(GhostBikeController& ghost) {
    ghost_.Reset(&ghost);
    isGhost_ = true;
    if (engine::SphereCollider* c = GetComponent<engine::SphereCollider>()) c->SetIsTrigger(true);
}

// Direction along the ground in the bike's heading: the normal tipped forward by 90 degrees. On
// flat ground with a heading of 0, (0, 1, 0) becomes (0, 0, 1).
Vector3 Wheel::GroundForward() const {
    const Vector3 f = Quaternion::Euler(0.0f, YRotation(), 0.0f) * Vector3::forward();
    const Vector3 right = Vector3::Cross(Vector3::up(), f);
    return Quaternion::AngleAxis(90.0f, right) * groundNormal_;
}

// The sign is taken about the world x axis, not the wheel's own, so it depends on which way the
// bike heads. In the air the result is 0.
float Wheel::SignedAngle() const {
    if (!isOnGround_) return 0.0f;
    const Vector3 up = Up();
    const float angle = Vector3::Angle(groundNormal_, up);
    return Vector3::Dot(Vector3::Cross(groundNormal_, up), Vector3::right()) < 0.0f ? -angle : angle;
}

// Stricter than not being grounded: no ray of a full circle may hit anything within 0.25 beyond
// the tyre. The first and last of the 20 rays coincide, which leaves 19 distinct directions.
bool Wheel::IsWellAboveGround() const {
    if (isOnGround_) return false;
    static const Fan<kAboveGroundRays> fan(0.0f, 360.0f / 19.0f);
    std::optional<RaycastHit> hits[kAboveGroundRays];
    fan.Cast(Position(), transform().Rotation(), Radius + 0.25f, hits);
    return std::none_of(std::begin(hits), std::end(hits), [](const auto& h) { return h.has_value(); });
}

// Keeps only the part of p that lies along the wheel's up, so a point ahead of or beside the wheel
// doesn't shift the hub off its line.
Vector3 Wheel::ProjectPositionOnWheelUp(Vector3 p) const {
    const Vector3 position = transform().Position();
    const Vector3 up = Up();
    if (up.SqrMagnitude() <= 0.0f) return position;
    return position + Vector3::Project(p - position, up);
}

// The order matters: the partners are found first, then the carrier they decide, and only then the
// ray start, which is placed from the wheel's rest pose and parented to that carrier.
void Wheel::Start() {
    transform_ = &transform();
    rigidbody_.Reset(GetComponent<engine::Rigidbody>());
    if (engine::SphereCollider* c = GetComponent<engine::SphereCollider>()) {
        collider_.Reset(c);
        c->SetHasModifiableContacts(true);
        // Kept so that ModificationEvent can recognise this wheel's contacts by number alone.
        colliderInstanceID_ = c->InstanceId();
    }
    if (engine::Transform* parent = transform_->Parent()) {
        for (Wheel* w : parent->gameObject().GetComponentsInChildren<Wheel>(true)) {
            if (w != this) otherWheel_.Reset(w);
        }
        if (!isGhost_) bike_.Reset(parent->gameObject().GetComponentInParent<BikeController>());
    }
    // What the wheel rides with: the bike body, or the ghost's bike root.
    engine::Transform* carrier = nullptr;
    if (engine::Rigidbody* body = rigidbody_.Get(); body != nullptr && !isGhost_)
        body->SetSolverIterations(50);
    if (GhostBikeController* ghost = ghost_.Get()) {
        diedSubscription_ = ghost->OnGhostDied.SubscribeScoped([this] { OnPlayerDied(); });
        destroyedSubscription_ = ghost->OnBikeDestroyed.SubscribeScoped([this] { OnPlayerDestroyed(); });
        carrier = ghost->Transform();
    } else if (BikeController* bike = bike_.Get()) {
        diedSubscription_ = bike->OnPlayerDied.SubscribeScoped([this] { OnPlayerDied(); });
        destroyedSubscription_ = bike->OnBikeDestroyed.SubscribeScoped([this] { OnPlayerDestroyed(); });
        carrier = &bike->transform();
    }
    // Moved from the wheel to the carrier with its world pose kept, so the visual tyre no longer
    // inherits the wheel's own motion.
    if (engine::Transform* visual = VisualTransform.Get(); visual != nullptr && carrier != nullptr)
        visual->SetParent(carrier, true);
    if (carrier == nullptr) carrier = transform_->Parent();
    // The ray start rides with the bike body from here on.
    engine::SceneObject& start =
        engine::CreateObject(gameObject().name() + " RayStart", gameObject().scene());
    start.transform().SetParent(carrier, true);
    start.transform().SetPositionAndRotation(transform_->Position() + Up() * OrigOffset,
                                             transform_->Rotation());
    rayStart_.Reset(&start.transform());
    if (const engine::Transform* visual = VisualTransform.Get()) {
        offset_ = Vector3::Distance(visual->Position(), start.transform().Position());
        oldPos_ = visual->Position();
    }
    if (engine::Rigidbody* body = rigidbody_.Get()) {
        modifierId_ = body->AddContactModifier(
            [this](engine::ModifiableContactPair& pair) { ModificationEvent(pair); });
    }
}

void Wheel::OnDestroy() {
    // The modifier's callback captures this, so it has to be removed before the wheel goes. An id
    // of 0 means none was added.
    if (engine::Rigidbody* body = rigidbody_.Get(); body != nullptr && modifierId_ != 0) {
        body->RemoveContactModifier(modifierId_);
    }
    modifierId_ = 0;
    diedSubscription_.Reset();
    destroyedSubscription_.Reset();
}

// The ray pass runs first because it decides isOnGround_, which the probe then uses to make the
// collider a trigger or solid. A ghost stops after the rays. velo_ is stored last, for
// ModificationEvent to compare against.
void Wheel::FixedUpdate() {
    if (!isAlive_ || transform_ == nullptr) return;
    UpdateNonRigidbodyPhysics();
    if (isGhost_) return;
    UpdateRigidbodyPhysics();
    CheckForLeftBehindTireBug();
    velo_ = Velocity().Magnitude();
}

void Wheel::UpdateNonRigidbodyPhysics() {
    const engine::Transform* start = rayStart_.Get();
    BikeController* bike = bike_.Get();
    if (start == nullptr) return;
    // These flags hold for one step only, and whatever still applies has to raise them again
    // below.
    isOnMovingPhysicsPlatform_ = false;
    nylkyttaako_ = false;
    isOnCustomGround_ = false;
    const float c0 = compression_;
    // The ray reaches as far as the bottom of a tyre at full travel, so a hit at its very end
    // means zero compression.
    const float length = SuspensionTravel + Radius;
    const float dt = engine::Time::fixedDeltaTime();
    const bool recentContact = RecentCollisionContact();

    // The ray start turns with the wheel (both ride the bike), so the fan is fixed in its frame.
    static const Fan<kSuspensionRays> fan(-15.0f, 30.0f / 20.0f);
    const Vector3 origin = start->Position();
    const Quaternion rotation = start->Rotation();
    RaycastHit nearest;
    const bool found = fan.CastNearest(origin, rotation, length, nearest);

    if (!found) {
        // A fresh physics contact outranks a missed ray: the wheel then stays grounded and its hub
        // stays put. Compression still relaxes, by 5 per second, which is 0.1 in a step of 0.02 s.
        if (!recentContact) isOnGround_ = false;
        compression_ = Mathf::MoveTowards(compression_, 0.0f, 5.0f * dt);
        // Nothing under the tyre: the hub hangs at full extension, where the rays end.
        if (!recentContact) SetHubOffset(OrigOffset - SuspensionTravel);
    } else {
        // 0 at full reach, 1 with the ground at the ray start. With a length of 0.6, a hit at 0.45
        // gives 0.25.
        const float c = 1.0f - nearest.distance / length;
        // The step in which the probe switched the collider measures no rate.
        const float cp = IsColliderOn() != colliderPreviouslyOn_ ? c : compression_;
        // Compression per second, positive while the spring is being pressed: 0.20 to 0.25 in 0.02
        // s gives 2.5. The damper term thus stiffens the push on the way in and softens it on the
        // rebound.
        const float w = (c - cp) / dt;
        compression_ = c;
        const bool wasOnGround = isOnGround_;
        // Sent only in the step that finds ground after none, with a strength from 0 to 1: a rate
        // of 10 gives 0.5, and 20 or more gives 1.
        if (!wasOnGround && bike != nullptr)
            bike->ReceiveWheelCollision(Mathf::Clamp01(std::fabs(w) / 20.0f));

        float t = 0.0f;
        // Equal limits would divide by zero; skipping them leaves t at 0, so m stays 1 and there
        // is no extra stiffness.
        if (MaxExtraSpringForceSpeed != MinExtraSpringForceSpeed) {
            const engine::Rigidbody* body = rigidbody_.Get();
            const float speed = body != nullptr ? body->Velocity().Magnitude() : Velocity().Magnitude();
            t = Mathf::Clamp01((speed - MinExtraSpringForceSpeed) /
                               (MaxExtraSpringForceSpeed - MinExtraSpringForceSpeed));
        }
        // Extra stiffness needs both speed and deep compression.
        const float m = 1.0f + (MaxExtraSpringForceOnHighSpeed - 1.0f) * Mathf::Clamp01(std::min(t, c * c));
        // m comes from the smaller of speed share and squared compression: with a maximum of 3 at
        // full speed and c = 0.5, it is 1 + 2 * 0.25 = 1.5. It scales both spring and damper.
        const Vector3 force = nearest.normal * (m * (c * Spring + w * Damper));
        // A fast rebound can turn the sum negative, and the spring would then pull the bike down
        // onto the ground. Such a force, or one from a face turned away from the wheel's up, is
        // not applied to the bike.
        if (bike != nullptr && Vector3::Angle(force, transform_->Up()) < 90.0f) {
            if (engine::Rigidbody* body = bike->Rigidbody()) body->AddForceAtPosition(force, Position());
        }
        // With a recent collision, OnCollisionStay has already supplied point and normal, and the
        // ray must not overwrite them.
        if (!recentContact) {
            groundPoint_ = nearest.point;
            groundNormal_ = nearest.normal;
            isOnGround_ = true;
        }
        engine::Collider& ground = *nearest.collider;
        if (isGhost_) {
            // A ghost's wheel neither dies on deadly ground nor splashes.
        } else if (ground.CompareTag("deadly")) {
            if (bike != nullptr) bike->SetWeelCollisionOnDeadlyStuff();
        } else if (ground.CompareTag("water")) {
            OnCustomGround(ground.gameObject());
        }
        if (!recentContact) {
            // The wheel body is held by its joint at its rest place on the bike; the hub (and the sphere
            // collider with it) slides along the wheel's up to where the tyre meets the ground.
            const Vector3 p = origin - start->Up() * (nearest.distance - Radius);
            // The tyre rests on the hit point, so the hub lies the hit distance less Radius below
            // the ray start: 0.45 - 0.3 puts it 0.15 below.
            SetHubOffset(
                Vector3::Dot(ProjectPositionOnWheelUp(p) - transform_->Position(), transform_->Up()));
        }
        const int layer = ground.gameObject().layer();
        // The platform's velocity is recorded only when a body is found, and
        // movingPhysicsPlatformSpeed_ otherwise keeps its old value, so it means something only
        // while isOnMovingPhysicsPlatform_ is set.
        if (layer == 12) {
            if (const engine::Rigidbody* platform = BodyAtOrAbove(ground)) {
                isOnMovingPhysicsPlatform_ = true;
                movingPhysicsPlatformSpeed_ = platform->Velocity();
            }
        } else if (layer == 10 && !isGhost_) {
            if (engine::Rigidbody* prop = BodyAtOrAbove(ground)) {
                // The reaction to the suspension force, which lets a loose prop be pressed down
                // and tipped by the wheel on it.
                prop->AddForceAtPosition(-force, Position());
                if (ground.gameObject().CompareTag("waitForBikeTouch")) {
                    ground.gameObject().SendMessageUpwards("OnBikeTouch");
                }
            }
        }
    }
    // Stored before the probe runs, so a switch made there shows up as a difference in the next
    // step and the rate is skipped once.
    colliderPreviouslyOn_ = IsColliderOn();
    // Change per step without a sign, not per second like w above.
    suspensionCompressionVelocity_ = std::fabs(compression_ - c0);
}

void Wheel::UpdateRigidbodyPhysics() {
    engine::SphereCollider* collider = collider_.Get();
    BikeController* bike = bike_.Get();
    if (collider == nullptr || bike == nullptr) return;
    const bool recentContact = RecentCollisionContact();
    // Starting choice: while the rays carry the wheel the sphere is only a trigger, and with no
    // ground or a recent contact it is solid. The branches below may overrule it.
    collider->SetIsTrigger(isOnGround_ && !recentContact);

    // The first and last rays point the same way, so the circle closes on itself.
    static const Fan<kProbeRays> fan(0.0f, 360.0f / (kProbeRays - 1));
    const engine::Transform& t = *transform_;
    const Vector3 origin = Position();
    const Quaternion rotation = t.Rotation();
    const Vector3 forward = t.Forward();
    // One centimetre past the tyre, so a surface that just touches is still found.
    const float probeLength = Radius + 0.01f;
    maxAngle_ = 0.0f;
    bool anyHit = false;
    RaycastHit nearest;
    RaycastHit forwardHit;
    float forwardAngle = 0.0f;
    bool hasForwardHit = false;
    Vector3 normalSum;
    std::optional<RaycastHit> hits[kProbeRays];
    fan.Cast(origin, rotation, probeLength, hits);
    for (int k = 0; k < kProbeRays; ++k) {
        const float turn = static_cast<float>(k) / (kProbeRays - 1) * 360.0f;
        if (!hits[k]) continue;
        const RaycastHit& hit = *hits[k];
        // Folds both sides of the circle onto 0 to 180, so 300 becomes 60. maxAngle_ then says how
        // far round from the first ray the tyre is touched.
        const float folded = turn > 180.0f ? 360.0f - turn : turn;
        maxAngle_ = std::max(maxAngle_, folded);
        const Vector3 toHit = hit.point - origin;
        // A hit exactly at the hub gives no direction and counts as ahead.
        const bool ahead = toHit.SqrMagnitude() == 0.0f || Vector3::Angle(forward, toHit) < 90.0f;
        if (folded > 0.0f && ahead && (!hasForwardHit || folded > forwardAngle)) {
            forwardHit = hit;
            forwardAngle = folded;
            hasForwardHit = true;
        }
        if (!anyHit || hit.distance < nearest.distance) nearest = hit;
        anyHit = true;
        normalSum = normalSum + hit.normal;
    }
    if (!anyHit) return;

    const float speed = bike->Velocity().Magnitude();
    const float radius = collider->Radius();
    const float nearestDistance = Vector3::Distance(nearest.point, origin);
    const Wheel* other = otherWheel_.Get();
    const bool otherGrounded = other != nullptr && other->IsOnGround();
    engine::Rigidbody* bikeBody = bike->Rigidbody();
    // Four conditions together: speed above 15, the other wheel off the ground, contact more than
    // 45 degrees round the tyre, and a surface not closer to the hub than 0.8 of the radius.
    if (speed > 15.0f && !otherGrounded && maxAngle_ > 45.0f && nearestDistance > 0.8f * radius) {
        // Snag guard: at speed, slide over a face instead of catching on it.
        const Vector3 v = bike->Velocity();
        // Moving into the face: the velocity against it is removed and the rest kept. A velocity
        // of (0, 0, 20) on a normal of (0, 0.8, -0.6) becomes (0, 9.6, 12.8), which runs along the
        // face.
        if (Vector3::Angle(v, nearest.normal) > 90.0f) {
            bikeBody->AddForce(-Vector3::Project(v, nearest.normal), engine::ForceMode::VelocityChange);
        } else if (nearestDistance <= radius) {
            // Already moving along or away but still overlapping: a push outwards that grows with
            // depth, 0 at the full radius, 0.5 at 0.9 of it and nearly 1 at 0.8.
            const float fade = Mathf::Clamp01((nearestDistance / radius - 0.8f) / 0.2f);
            bikeBody->AddForce(nearest.normal * (1.0f - fade), engine::ForceMode::VelocityChange);
        }
        isOnGround_ = true;
        // Called before groundPoint_ is replaced, here and in the branch below, while the old
        // point is still in place.
        SaveGroundPointForSpin();
        groundPoint_ = nearest.point;
        groundNormal_ = nearest.normal;
        collider->SetIsTrigger(true);
    } else if (!isOnGround_ || (maxAngle_ > 65.0f && nearestDistance <= radius)) {
        // This branch makes the sphere solid, for a wheel the rays found no ground for or one
        // pressed against something steep. A recent contact already gave the ground values, so
        // they are kept.
        if (!recentContact) {
            isOnGround_ = true;
            SaveGroundPointForSpin();
            groundPoint_ = nearest.point;
            groundNormal_ = nearest.normal;
        }
        // At low speed the nearest face sets the normal even during a recent contact, unless the
        // hit normals cancel out, as between two opposite walls.
        if (speed < 5.0f && (std::fabs(normalSum.x) >= 0.1f || std::fabs(normalSum.y) >= 0.1f ||
                             std::fabs(normalSum.z) >= 0.1f)) {
            groundNormal_ = nearest.normal;
        }
        collider->SetIsTrigger(false);
    }
    // Needs a touch more than 15 degrees round on the front half. With a heading of 0, a wall
    // normal of (0, 0, -1) turns into (0, 1, 0), straight up the wall.
    if (hasForwardHit && forwardAngle > 15.0f) {
        nylkyttaako_ = true;
        nylkytysGroundForward_ = Quaternion::Euler(90.0f, bike->currentYRotation, 0.0f) * forwardHit.normal;
    }
}

// The ray start rides with the bike and the hub with the wheel body, so a wide gap means the wheel
// has come away from the bike. It is only logged; nothing is moved back.
void Wheel::CheckForLeftBehindTireBug() const {
    const engine::Transform* start = rayStart_.Get();
    if (start == nullptr) return;
    const float distance = Vector3::Distance(start->Position(), Position());
    if (distance > 3.0f) engine::Log::Error("ERHE, distance: " + std::to_string(distance));
}

// The last of at most ten contacts supplies point and normal, and a callback without contacts
// leaves the wheel ungrounded. The frame stamp is what makes the ray pass and the probe give way
// to these values.
void Wheel::OnCollisionStay(const engine::Collision& collision) {
    if (!isAlive_) return;
    const int n = std::min(collision.contactCount(), 10);
    isOnGround_ = false;
    for (int i = 0; i < n; ++i) {
        const engine::ContactPoint& c = collision.GetContact(i);
        lastOnCollisionStayFrame_ = engine::Time::frameCount();
        isOnGround_ = true;
        groundNormal_ = c.normal;
        groundPoint_ = c.point;
    }
}

// The wheel rays ignore triggers, so water made of a trigger collider is noticed only here.
void Wheel::OnTriggerEnter(engine::Collider& other) {
    if (isAlive_ && !isGhost_ && other.CompareTag("water")) OnCustomGround(other.gameObject());
}

void Wheel::OnCustomGround(engine::SceneObject& ground) {
    // A new splash needs more than a metre between the hub and the last one, so a wheel standing
    // in water doesn't splash in every step.
    if (Vector3::Distance(Position(), lastWaterEffectPosition_) > 1.0f) {
        if (ObjectPool* pool = ObjectPool::Instance()) pool->SetWaterSplash(Position(), 1.0f);
        lastWaterEffectPosition_ = Position();
    }
    isOnCustomGround_ = true;
    const CustomGround* custom = ground.GetComponent<CustomGround>();
    customGroundSlowingDownPercentage_ = custom != nullptr && custom->OverrideWaterSlowDown
                                             ? custom->OverridedWaterSlowDownEffect
                                             : CustomGround::DEFAULT_WATER_SLOWING_EFFECT_01;
}

// Adjusts each contact before it is solved. Without friction or bounce the solid sphere only keeps
// the wheel out of the ground and adds no grip or rebound of its own.
void Wheel::ModificationEvent(engine::ModifiableContactPair& pair) const {
    // The engine may hand the pair either way round.
    if (pair.colliderInstanceID != colliderInstanceID_ && pair.otherColliderInstanceID != colliderInstanceID_)
        return;
    for (int i = 0; i < pair.contactCount(); ++i) {
        pair.SetDynamicFriction(i, 0.0f);
        pair.SetStaticFriction(i, 0.0f);
        pair.SetBounciness(i, 0.0f);
        // A positive separation means the surfaces don't touch yet. Above a speed of 5 such early
        // contacts are dropped, so the wheel doesn't bump on edges it has not reached; the others
        // are kept with a capped impulse.
        if (pair.GetSeparation(i) > 0.0f && velo_ > 5.0f) {
            pair.IgnoreContact(i);
        } else {
            pair.SetMaxImpulse(i, MaxImpulseee);
        }
    }
}

REFLECT(Wheel, FIELD(VisualTransform), FIELD(Radius), FIELD(OrigOffset), FIELD(SuspensionTravel),
        FIELD(VisualWheelOffset), FIELD(Spring), FIELD(Damper), FIELD(MaxExtraSpringForceOnHighSpeed),
        FIELD(MinExtraSpringForceSpeed), FIELD(MaxExtraSpringForceSpeed), FIELD(TESTI10),
        FIELD(AutoSetJointValues), FIELD(MaxImpulseee));
