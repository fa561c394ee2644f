/*
 * Turns trigger contact into motion in three ways: a single push on entry, a steady push on each
 * physics step, and a delayed launch run by a timer. The single push is armed again by the level's
 * checkpoint event. The steady push keeps a list of bodies already served in the step. The
 * launcher moves from waiting to occupied to cooling down, with its frame update doing the timing.
 */
#include "level/objects/zones/force_zones.h"

#include <algorithm>

#include "bike/bike_controller.h"
#include "engine/base/random.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/object_helpers.h"

using engine::Vector3;

bool AddForce::ShouldTrigger(const engine::Collider& other) const {
    return level_objects::IsBike(other);
}

void AddForce::Start() {
    isPlayerInside = false;
    if (LevelController* level = LevelController::Instance()) {
        checkpointSubscription_ = level->OnCheckpointActivated.SubscribeScoped([this] {
            isPlayerInside = false;
            hasGivenForce = false;
        });
    }
}

void AddForce::OnTriggerEnter(engine::Collider& other) {
    if (!ShouldTrigger(other) || isPlayerInside) return;
    // Nothing clears this when the bike leaves; the checkpoint event does, so driving back in
    // before then gives no second push. It is set before the direction check, so a zone without a
    // direction uses up the entry too.
    isPlayerInside = true;
    const engine::Transform* along = direction.Get();
    if (along == nullptr) return;
    const Vector3 push = along->Forward() * force;
    if (AddForceToPlayer && !(CanGiveForceOnlyOncePerCheckpoint && hasGivenForce)) {
        level_objects::AddBikeAcceleration(*level_objects::GetBike(other), push);
        hasGivenForce = true;
    }
    for (const engine::Ref<engine::Rigidbody>& prop : AddForceTo) {
        // Each prop gets its own draw, so a push of 10 reaches it as 8 to 12 and the props don't
        // fly off in step. Empty references are skipped.
        if (engine::Rigidbody* body = prop.Get())
            level_objects::AddAcceleration(*body, push * engine::Random::Range(0.8f, 1.2f));
    }
}

void AddForceZone::FixedUpdate() {
    // Without this clearing, a body would be pushed in its first step and then be taken for
    // already served.
    pushed_.clear();
}

void AddForceZone::OnTriggerStay(engine::Collider& other) {
    engine::Rigidbody* body = other.AttachedRigidbody();
    if (body == nullptr || std::find(pushed_.begin(), pushed_.end(), body) != pushed_.end()) return;
    pushed_.push_back(body);
    // ForceDirection is not normalised, so its length scales the push: the default (0, 0, -1) with
    // 20 gives 20 along -z, and a length of 2 would give 40.
    level_objects::AddAcceleration(*body, ForceDirection * ForceToBeAdded);
}

void Skylift::Start() {
    if (const engine::SphereCollider* sphere = GetComponent<engine::SphereCollider>())
        _radius = sphere->Radius();
}

void Skylift::OnTriggerEnter(engine::Collider& other) {
    if (_isBikeInside || _isCooldownOn) return;
    BikeController* bike = level_objects::GetBike(other);
    if (bike == nullptr) return;
    _bike.Reset(bike);
    _isBikeInside = true;
    _insideTimer = 0.0f;
}

void Skylift::Update() {
    const float dt = engine::Time::deltaTime();
    if (_isCooldownOn) {
        _cooldownTimer += dt;
        if (_cooldownTimer > CoolDownTime) {
            _isCooldownOn = false;
            ToggleActivations(false);
        }
        return;
    }
    if (!_isBikeInside) return;
    BikeController* bike = _bike.Get();
    // Leaving is detected by horizontal distance, not by an exit event, so a bike hopping on the
    // spot keeps its waiting time. Without a sphere collider the radius stays 0, and a bike at any
    // horizontal offset is dropped.
    if (bike == nullptr || !bike->IsAlive() ||
        level_objects::DistanceIgnoreY(bike->Position(), transform().Position()) > _radius) {
        _isBikeInside = false;
        return;
    }
    _insideTimer += dt;
    if (_insideTimer > TimeDelay) Lift(*bike);
}

void Skylift::Lift(BikeController& bike) {
    _isBikeInside = false;
    _isCooldownOn = true;
    _cooldownTimer = 0.0f;
    // The old velocity is wiped first, so the launch is the same at any arrival speed.
    level_objects::SetBikeVelocity(bike, Vector3::zero());
    level_objects::AddBikeVelocityChange(bike, Vector3::up() * VelocityToBeAdded);
    // A bike 3 units off centre gets 0.3 m/s inward. The vertical part is removed so a height
    // difference doesn't alter the lift.
    Vector3 pull = (transform().Position() - bike.Position()) * 0.1f;
    pull.y = 0.0f;
    level_objects::AddBikeVelocityChange(bike, pull);
    ToggleActivations(true);
}

void Skylift::ToggleActivations(bool enabled) {
    for (const engine::Ref<engine::SceneObject>& o : ActivateThese) {
        if (o) o->SetActive(enabled);
    }
}

REFLECT(AddForce, FIELD(direction), FIELD(force), FIELD(AddForceTo), FIELD(AddForceToPlayer),
        FIELD(CanGiveForceOnlyOncePerCheckpoint), FIELD(includeAIcars));
REFLECT(AddForceZone, FIELD(ForceToBeAdded), FIELD(ForceDirection));
REFLECT(Skylift, FIELD(VelocityToBeAdded), FIELD(TimeDelay), FIELD(CoolDownTime), FIELD(ActivateThese));
