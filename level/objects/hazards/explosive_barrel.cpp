/*
 * Blows up a barrel when the bike touches it or something strikes it hard enough, and puts it back
 * at a checkpoint. Both ways end in Explode, which shows the effect, pushes nearby bodies if asked
 * and deactivates the barrel; only the trigger path also throws the bike and marks it as exploded.
 * OnCheckpoint relies on the pose that Start recorded.
 */
#include "level/objects/hazards/explosive_barrel.h"

#include <algorithm>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/wheel.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/level_effects.h"
#include "level/objects/object_helpers.h"

using engine::Vector3;

namespace {

constexpr int kPlayerLayer = 8;

// Searches the collider's parents first, then falls back on the wheel's own link to its bike,
// which also works for a wheel outside the bike's hierarchy. Null means that the collider belongs
// to no bike.
BikeController* OwningBike(const engine::Collider& collider) {
    if (BikeController* bike = collider.gameObject().GetComponentInParent<BikeController>(true)) return bike;
    const Wheel* wheel = collider.gameObject().GetComponent<Wheel>();
    return wheel != nullptr ? wheel->Bike() : nullptr;
}

}  // namespace

void ExplosiveBarrel::Start() {
    authoredPosition_ = transform().Position();
    authoredRotation_ = transform().Rotation();
    if (LevelController* level = LevelController::Instance())
        checkpointSubscription_ = level->OnCheckpointActivated.SubscribeScoped([this] { OnCheckpoint(); });
}

void ExplosiveBarrel::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer() != kPlayerLayer) return;
    BikeController* bike = OwningBike(other);
    if (bike == nullptr) return;
    Vector3 away = bike->Position() - transform().Position();
    const float length = away.Magnitude();
    // With the bike 3 along x and 4 along y from the barrel, the length is 5 and the direction
    // (0.6, 0.8, 0). If the two centres coincide there is no direction, so the bike gets no push
    // but still explodes.
    away = length > 1e-5f ? away / length : Vector3::zero();
    if (engine::Rigidbody* body = bike->Rigidbody())
        level_objects::AddAcceleration(*body, away * ExplosionForce);
    bike->SetBikeExploded();
    Explode();
}

void ExplosiveBarrel::OnCollisionEnter(const engine::Collision& collision) {
    // The limit itself counts: with the default of 2, an impulse of exactly 2 sets the barrel off.
    if (ExplodeOnCollision && collision.impulse.Magnitude() >= CollisionImpulseToToggleExplosion) Explode();
}

void ExplosiveBarrel::Explode() {
    level_effects::Explosion(transform().Position(), 1.0f);
    if (AddForceOnNearbyRigidbodies) PushNearbyBodies();
    // Deactivated and not destroyed, because OnCheckpoint has to bring this same object back.
    gameObject().SetActive(false);
}

void ExplosiveBarrel::PushNearbyBodies() {
    const Vector3 centre = transform().Position();
    std::vector<engine::Rigidbody*> pushed;
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, NearbyExplosionRadius)) {
        engine::Rigidbody* body = c->AttachedRigidbody();
        // Colliders without a body cannot be pushed, and bodies on the player's layer are left
        // out, so the bike is thrown only by OnTriggerEnter.
        if (body == nullptr || body->gameObject().layer() == kPlayerLayer) continue;
        // The barrel does not push itself, and a body with several colliders in the sphere is
        // pushed once, not once per collider.
        if (&body->gameObject() == &gameObject() ||
            std::find(pushed.begin(), pushed.end(), body) != pushed.end())
            continue;
        pushed.push_back(body);
        body->AddExplosionForce(NearbyExplosionForce, centre, NearbyExplosionRadius, 0.0f,
                                engine::ForceMode::Impulse);
    }
}

// Back at its authored place, at rest, whatever knocked it about before it blew up.
void ExplosiveBarrel::OnCheckpoint() {
    gameObject().SetActive(true);
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        body->SetPosition(authoredPosition_);
        body->SetRotation(authoredRotation_);
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
    // Written in addition to the body's pose, so a barrel without a Rigidbody is restored too.
    transform().SetPositionAndRotation(authoredPosition_, authoredRotation_);
}

REFLECT(ExplosiveBarrel, FIELD(ExplosionForce), FIELD(ExplodeOnCollision),
        FIELD(CollisionImpulseToToggleExplosion), FIELD(AddForceOnNearbyRigidbodies),
        FIELD(NearbyExplosionRadius), FIELD(NearbyExplosionForce), METHOD(Explode));
