/*
 * Spawns the bike at this object's pose through the LevelController, then hides the marker child.
 * If the marker is turned, a routine waits a frame, rotates the spawned bike and holds it in
 * place.
 */
#include "level/start_spot.h"

#include "bike/bike_controller.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

void StartSpot::Start() {
    LevelController* level = LevelController::Instance();
    engine::Transform& t = transform();
    engine::Transform* marker = t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
    if (level != nullptr) {
        const ::Bike bike = level->DEBUG_TESTAUSTILA ? overrideWith : ::Bike::Null;
        level->SpawnBike(t.Position(), t.Rotation(), bike);
        // For unit quaternions the dot product is the cosine of half the angle between them, so
        // 0.999999 lets differences of up to about 0.16 degrees count as no turn. The rotation
        // compared is local, relative to the spot, but the one handed to the routine is the world
        // rotation.
        if (marker != nullptr &&
            engine::Quaternion::Dot(marker->LocalRotation(), engine::Quaternion::identity()) <= 0.999999f) {
            StartRoutine(TurnAndHoldBike(marker->Rotation()));
        }
    }
    if (marker != nullptr) marker->gameObject().SetActive(false);
}

engine::Routine StartSpot::TurnAndHoldBike(engine::Quaternion rotation) {
    // The level and its bike are looked up only after the wait, as either may be gone or replaced
    // by then.
    co_await NextFrame();
    LevelController* level = LevelController::Instance();
    BikeController* bike = level != nullptr ? level->PlayerBike() : nullptr;
    if (bike == nullptr) co_return;
    // The turn goes to the bike's root object, and comes before the hold, which pins the bike at
    // the spot's position and not at the marker's.
    LevelController::BikeRoot(*bike).transform().SetRotation(rotation);
    bike->ForceHold(transform().Position());
}

REFLECT(StartSpot, FIELD(overrideWith));
