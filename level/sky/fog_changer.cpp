/*
 * Blends the scene's fog between a recorded original and the zone's own values as the player's
 * bike enters and leaves a trigger. The trigger callbacks choose the direction and restart the
 * timer; Update blends until the timer reaches the transition time, and its last step sets the
 * exact end values along with the camera background. The original is recorded once, before the
 * zone first writes any fog. A respawn bypasses the blending by putting the timer at its end and
 * applying the right fog directly.
 */
#include "level/sky/fog_changer.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "level/level_controller.h"

namespace {
// m: a closest point this near the bike's position means the position lies inside the collider.
constexpr float kInsideTolerance = 1e-3f;
}  // namespace

void FogChanger::Start() {
    if (LevelController* level = LevelController::Instance()) {
        subscriptions_.push_back(
            level->OnCheckpointActivated.SubscribeScoped([this] { ResetAfterRespawn(); }));
    }
}

void FogChanger::OnDestroy() {
    subscriptions_.clear();
    // A zone that never changed the fog has recorded no original, and restoring one would write
    // unset values into the scene.
    if (!fogHasBeenChanged) return;
    alreadyInFog = alreadyClear = false;
    startedTransitionToFog = startedTransitionToOriginal = false;
    resetTheOriginalParameters();
}

void FogChanger::SetTheOldFogValues() {
    // A second entry can come while the fog is still easing back; recording again then would keep
    // a half-blended fog as the original.
    if (hasOriginalBeenInitialized) return;
    hasOriginalBeenInitialized = true;
    const FogValues now = FogValues::Current();
    originalFogColor = now.color;
    originalFogStartDistance = now.startDistance;
    originalFogEndDistance = now.endDistance;
}

void FogChanger::setTheNewParameters() {
    if (engine::Camera::main() == nullptr) return;
    ZoneFog().Apply(true);
}

void FogChanger::resetTheOriginalParameters() {
    OriginalFog().Apply(true);
}

void FogChanger::OnTriggerEnter(engine::Collider& other) {
    if (!LevelController::IsPlayer(other)) return;
    SetTheOldFogValues();
    fogHasBeenChanged = true;
    alreadyClear = false;
    // A further enter while already inside, for instance from another collider that counts as the
    // player, must not restart the ease.
    if (alreadyInFog) return;
    alreadyInFog = true;
    startedTransitionToFog = true;
    startedTransitionToOriginal = false;
    if (inTransitionImmediate) {
        // A timer already at its end keeps Update from easing over the values applied here.
        timeSinceStarted = transitionTimeInSeconds;
        setTheNewParameters();
    } else {
        timeSinceStarted = 0.0f;
    }
}

void FogChanger::OnTriggerExit(engine::Collider& other) {
    if (!LevelController::IsPlayer(other)) return;
    alreadyInFog = false;
    // As with entering, only the first exit starts the ease back. Entering clears alreadyClear and
    // thereby arms this again.
    if (alreadyClear) return;
    alreadyClear = true;
    startedTransitionToFog = false;
    startedTransitionToOriginal = true;
    timeSinceStarted = 0.0f;
}

void FogChanger::Update() {
    if (!(startedTransitionToFog || startedTransitionToOriginal)) return;
    // The direction flags stay set after an ease has finished; it is the timer that stops the
    // work.
    if (timeSinceStarted >= transitionTimeInSeconds) return;
    timeSinceStarted += engine::Time::deltaTime();
    const float t = transitionTimeInSeconds > 0.0f ? timeSinceStarted / transitionTimeInSeconds : 1.0f;
    // With EaseInQuad and a 1 s transition, 0.5 s gives t = 0.5 and e = 0.25, so an end distance
    // going from 400 to 200 stands at 350. The clamp catches the last frame, whose t usually
    // overshoots 1.
    const float e = std::clamp(engine::Ease01(Easing, t), 0.0f, 1.0f);
    // The ease out always starts from the zone's full values, also when the ease in was cut short.
    const FogValues from = startedTransitionToFog ? OriginalFog() : ZoneFog();
    const FogValues to = startedTransitionToFog ? ZoneFog() : OriginalFog();
    FogValues::Lerp(from, to, e).Apply(false);
    // The steps above leave the camera background alone; it changes here, when the end values are
    // set.
    if (timeSinceStarted >= transitionTimeInSeconds) {
        if (startedTransitionToFog) {
            setTheNewParameters();
        } else {
            resetTheOriginalParameters();
        }
    }
}

bool FogChanger::Holds(engine::Vector3 point) const {
    const engine::Collider* zone = GetComponent<engine::Collider>();
    // A zone that is switched off holds nothing, even if the point lies within its shape.
    if (zone == nullptr || !zone->IsEnabled() || !gameObject().activeInHierarchy()) return false;
    // Inside the collider the closest point is the point itself, at distance 0; a point 0.5 m
    // outside gives 0.5 and fails.
    return (zone->ClosestPoint(point) - point).Magnitude() <= kInsideTolerance;
}

// The respawn neither snaps to the recorded fog nor eases from the zone's values: the fog is that of where
// the new bike stands, a zone holding it or the fog recorded before the zone changed it.
void FogChanger::ResetAfterRespawn() {
    if (!fogHasBeenChanged) return;
    alreadyInFog = alreadyClear = false;
    startedTransitionToFog = startedTransitionToOriginal = false;
    timeSinceStarted = transitionTimeInSeconds;
    // The original goes back first, then a zone holding the respawn point may put its own fog on
    // top. The other order would wipe out that zone's fog.
    resetTheOriginalParameters();
    ApplyFogWhereTheBikeIs();
}

void FogChanger::ApplyFogWhereTheBikeIs() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    const engine::Vector3 respawn = level->CheckpointPosition();
    for (FogChanger* zone : engine::FindObjectsOfType<FogChanger>()) {
        if (!zone->Holds(respawn)) continue;
        // The zone counts as entered, so the new bike's own entry changes nothing.
        zone->SetTheOldFogValues();
        // Marks the zone so that a later respawn, or its destruction, restores the original
        // recorded just before.
        zone->fogHasBeenChanged = true;
        zone->alreadyInFog = true;
        zone->alreadyClear = false;
        zone->startedTransitionToFog = zone->startedTransitionToOriginal = false;
        zone->timeSinceStarted = zone->transitionTimeInSeconds;
        zone->ZoneFog().Apply(true);
        return;
    }
}

REFLECT(FogChanger, FIELD(fogColor), FIELD(startDistance), FIELD(endDistance), FIELD(transitionTimeInSeconds),
        FIELD(Easing), FIELD(inTransitionImmediate), METHOD(SetTheOldFogValues), METHOD(setTheNewParameters),
        METHOD(resetTheOriginalParameters));
