/*
 * Shows an explosion when a qualifying collider enters the zone. OnTriggerEnter filters the entry,
 * then calls Explode or, before the run, sets a flag that OnGameStarted turns into the same call.
 * Explode marks the zone as used, and the checkpoint event clears that mark.
 */
#include "level/objects/hazards/explosion.h"

#include "engine/physics/collider.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/level_effects.h"
#include "level/objects/object_helpers.h"

void Explosion::Start() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    if (!ignoreCheckpoint)
        checkpointSubscription_ =
            level->OnCheckpointActivated.SubscribeScoped([this] { hasExploded = false; });
    // Subscribed whatever ignoreCheckpoint says, because an entry made before the run depends on
    // this event to explode.
    gameStartedSubscription_ = level->OnGameStarted.SubscribeScoped([this] { OnGameStarted(); });
}

void Explosion::OnTriggerEnter(engine::Collider& other) {
    if (DoNotLaunchOnTrigger || !explosionPosition || (hasExploded && !allowMultipleExplosions)) return;
    const bool qualifies =
        explodeOnlyOnDeadly ? other.CompareTag("deadly") : level_objects::IsOnLayer(other, "Bike");
    if (!qualifies) return;
    const LevelController* level = LevelController::Instance();
    if (level != nullptr && level->GameState() == GameState::NotStarted) {
        // Being a flag and not a count, it turns several entries before the start into one
        // explosion. The zone does not count as exploded while it waits.
        delayedExplosion = true;
        return;
    }
    Explode();
}

void Explosion::OnGameStarted() {
    if (!delayedExplosion) return;
    delayedExplosion = false;
    Explode();
}

void Explosion::Explode() {
    hasExploded = true;
    doExplosion();
}

void Explosion::doExplosion() {
    if (const engine::Transform* at = explosionPosition.Get())
        level_effects::Explosion(at->Position(), scaleOfExplosion);
}

REFLECT(Explosion, FIELD(explosionPosition), FIELD(scaleOfExplosion), FIELD(DoNotLaunchOnTrigger),
        FIELD(allowMultipleExplosions), FIELD(ignoreCheckpoint), FIELD(explodeOnlyOnDeadly),
        METHOD(doExplosion), METHOD(ForceResetExplosion));
