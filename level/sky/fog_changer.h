#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/tween/easing.h"
#include "level/sky/fog_values.h"

// A trigger zone with its own fog: the fog eases to the zone's values while the player's bike is inside and
// back to the fog found at the first entry when it leaves. After a checkpoint respawn the fog is at once
// what it is where the new bike stands, with no ease.
class FogChanger : public engine::Behaviour {
public:
    engine::Color fogColor{0.6f, 0.62f, 0.66f, 1.0f};
    float startDistance = 1.0f;  // m
    float endDistance = 200.0f;  // m
    float transitionTimeInSeconds = 1.0f;
    engine::EaseType Easing = engine::EaseType::EaseInQuad;
    bool inTransitionImmediate = false;  // the zone's fog at once on entry

    // Run time.
    engine::Color originalFogColor;
    float originalFogStartDistance = 0.0f;
    float originalFogEndDistance = 0.0f;
    bool startedTransitionToFog = false;
    bool startedTransitionToOriginal = false;
    float timeSinceStarted = 0.0f;
    bool alreadyInFog = false;
    bool alreadyClear = false;
    bool hasOriginalBeenInitialized = false;
    bool fogHasBeenChanged = false;

    // Records the current fog as the zone's original, once.
    void SetTheOldFogValues();
    // The zone's fog, with the main camera's background (nothing without a main camera).
    void setTheNewParameters();
    void resetTheOriginalParameters();
    // Whether the point lies inside this zone's trigger.
    bool Holds(engine::Vector3 point) const;
    // After a respawn: the fog of the first zone holding the respawn point (where the new bike stands; it
    // becomes the player's bike only at its first frame), which counts as entered; else nothing changes.
    static void ApplyFogWhereTheBikeIs();

    FogValues ZoneFog() const { return {fogColor, startDistance, endDistance}; }
    FogValues OriginalFog() const {
        return {originalFogColor, originalFogStartDistance, originalFogEndDistance};
    }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ResetAfterRespawn();

    std::vector<engine::ScopedSubscription> subscriptions_;
};
