/*
 * Turns physics callbacks on scene objects into calls on the bike or into authored events, and
 * lets a moving zone push the bike. The body part detector and the two forwarders act at once and
 * keep no state. ParentingZone holds the bike's rigidbody between trigger enter and exit, and its
 * FixedUpdate works from the last position, which Start records first.
 */
#include "bike/bike_relays.h"

#include "bike/bike_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

void BodyPartCollisionDetector::OnTriggerEnter(engine::Collider& other) {
    if (other.IsTrigger()) return;
    if (BikeController* bike = GetComponentInParent<BikeController>(true)) {
        bike->SetBodyCollision(gameObject(), other);
    }
}

void ForwardCollision::OnCollisionEnter(const engine::Collision& collision) {
    // A collision without a collider is still forwarded; with IgnoreTriggers set, only one whose
    // collider is a trigger is dropped.
    if (!IgnoreTriggers || collision.collider == nullptr || !collision.collider->IsTrigger()) {
        ForwardEvent.Invoke(&collision);
    }
}

void ForwardTrigger::OnTriggerEnter(engine::Collider& other) {
    if (IgnoreTriggers && other.IsTrigger()) return;
    ForwardEvent.Invoke(&other);
}

void ParentingZone::Start() {
    transform_ = &transform();
    lastPosition_ = transform_->Position();
}

void ParentingZone::OnTriggerEnter(engine::Collider& other) {
    // The collider may sit on a child of the bike, so the bike is searched for through the parents
    // and the body is taken from the bike's own object.
    if (BikeController* bike = other.GetComponentInParent<BikeController>(true)) {
        rigidbody_.Reset(bike->GetComponent<engine::Rigidbody>());
    }
}

void ParentingZone::OnTriggerExit(engine::Collider& other) {
    if (other.GetComponentInParent<BikeController>(true) != nullptr) rigidbody_.Reset();
}

void ParentingZone::FixedUpdate() {
    engine::Rigidbody* body = rigidbody_.Get();
    if (body == nullptr || transform_ == nullptr) return;
    const engine::Vector3 position = transform_->Position();
    const engine::Vector3 displacement = position - lastPosition_;
    // Stored before the threshold test, so steps shorter than about 0.00001 units are dropped, not
    // added up.
    lastPosition_ = position;
    if (displacement.SqrMagnitude() < 1e-10f) return;
    body->AddForce(displacement * engine::Time::fixedDeltaTime(), engine::ForceMode::VelocityChange);
}

void BikeIndicator::ToggleIndicator(bool isEnabled) {
    if (engine::SceneObject* indicator = Indicator.Get()) indicator->SetActive(isEnabled);
}

REFLECT(BodyPartCollisionDetector);
REFLECT(ForwardCollision, FIELD(IgnoreTriggers), FIELD(ForwardEvent));
REFLECT(ForwardTrigger, FIELD(IgnoreTriggers), FIELD(ForwardEvent));
REFLECT(ParentingZone);
REFLECT(BikeIndicator, FIELD(Indicator), METHOD(ToggleIndicator));
REFLECT(BikeTriggerDetecter);
REFLECT(WheelHelper);
