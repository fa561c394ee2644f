/*
 * Lets a bike ride along with a moving zone in two ways. ParentBikeZone puts the bike's root under
 * its own transform on entry, then checks each physics step whether its colliders are still near
 * the bike, and otherwise calls ForceUnparent, which also starts the refusal time that the next
 * entry is tested against. MoveRbParent leaves the hierarchy alone and adds its own displacement
 * to the bike's position.
 */
#include "level/objects/platforms/parent_bike_zone.h"

#include <algorithm>

#include "bike/bike_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/object_helpers.h"

void ParentBikeZone::Start() {
    _thisTransform = &transform();
    for (engine::Collider* c : gameObject().GetComponents<engine::Collider>())
        _colliders.emplace_back(c);
}

void ParentBikeZone::OnTriggerEnter(engine::Collider& other) {
    BikeController* bike = level_objects::GetBike(other);
    if (bike == nullptr || _thisTransform == nullptr) return;
    // After a release at 20 s, entries before 21 s are ignored, so the bike is not caught again at
    // once.
    if (engine::Time::time() < _forceUnparentTime + kRefuseTime) return;
    InsideBike.Reset(bike);
    LevelController::BikeRoot(*bike).transform().SetParent(_thisTransform, true);
}

void ParentBikeZone::OnTriggerExit(engine::Collider& other) {
    if (BikeController* bike = level_objects::GetBike(other)) InsideBike.Reset(bike);
}

void ParentBikeZone::FixedUpdate() {
    BikeController* bike = InsideBike.Get();
    if (bike == nullptr || _thisTransform == nullptr) return;
    // If the bike's root has another parent by now, this zone no longer decides about its release.
    if (LevelController::BikeRoot(*bike).transform().Parent() != _thisTransform) return;
    // Trigger colliders have to be included in the query, or a zone made of triggers would not be
    // found.
    const std::vector<engine::Collider*> near =
        engine::Physics::OverlapSphere(bike->Position(), kReleaseRadius, engine::Physics::AllLayers,
                                       engine::QueryTriggerInteraction::Collide);
    const bool zoneNear = std::any_of(near.begin(), near.end(), [this](const engine::Collider* c) {
        return std::any_of(_colliders.begin(), _colliders.end(),
                           [c](const engine::Ref<engine::Collider>& own) { return own.Get() == c; });
    });
    if (!zoneNear) ForceUnparent();
}

void ParentBikeZone::ForceUnparent() {
    _forceUnparentTime = engine::Time::time();
    InsideBike.Reset();
}

void MoveRbParent::Start() {
    previousPos = transform().Position();
}

void MoveRbParent::OnTriggerEnter(engine::Collider& other) {
    if (BikeController* bike = level_objects::GetBike(other)) bikeTrans.Reset(&bike->transform());
}

void MoveRbParent::OnTriggerExit(engine::Collider& other) {
    if (level_objects::IsBike(other)) bikeTrans.Reset();
}

void MoveRbParent::FixedUpdate() {
    const engine::Vector3 position = transform().Position();
    if (engine::Transform* bike = bikeTrans.Get())
        bike->SetPosition(bike->Position() + (position - previousPos));
    // Updated even with no bike inside; otherwise a bike that enters would be moved by all the
    // displacement since the last one left.
    previousPos = position;
}

REFLECT(ParentBikeZone, FIELD(InsideBike), METHOD(ForceUnparent));
REFLECT(MoveRbParent, FIELD(OwnRb));
