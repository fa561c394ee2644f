#pragma once

#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

// A trigger that shows (or, with activateOrNot false, hides) an object when the bike, a train or anything
// enters it, as set: optionally it starts an animation on its own object, matches a particle effect's speed
// to the bike and hands the bike's velocity to the object's bodies (once per life). The bike inside it
// before the run starts switches it when the run starts. A checkpoint respawn undoes it.
class ActivateObject : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::SceneObject> activeObject;
    std::string theAnimationName;
    bool ignoreCheckpoint = false;
    bool activateOrNot = true;
    bool activateOnlyOnTrain = false;
    bool activateOnAnyTrigger = false;
    float InheritVelocityFromPlayerPercent = 0.0f;  // below 0.001 in size: off
    bool AdjustEffectSpeedUsingPlayerSpeed = false;
    bool DeactivateAfterExiting = false;

    void DoActivationStuff();
    void OnCheckpoint();
    bool IsActivationDelayed() const { return doDelayedActivation; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Vector3 originalPos;
    engine::Quaternion originalRot;
    engine::Ref<engine::Animator> theAnimator;
    bool doDelayedActivation = false;
    std::vector<engine::Ref<engine::Rigidbody>> RigidbodiesInChildren;
    bool hasGivenVelocity = false;
    bool isSetUp_ = false;
    engine::ScopedSubscription checkpointSubscription_;
};

// Blinks a list of objects: on for timeOn seconds, off for timeOff, after startDelay.
class ActivateObjectTimer : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    std::vector<engine::Ref<engine::SceneObject>> activeObjects;
    bool areObjectsEnabled = true;
    float timeOn = 0.0f;
    float timeOff = 0.0f;
    float startDelay = 0.0f;

    void setActiveObjects(bool enabled);
    void checkObjectState();

protected:
    void Start() override;
    void Update() override;

private:
    float timer = 0.0f;
    bool startDelayOver = false;
};

// Two authored fields and no behaviour.
class DisableColliderTemporarily : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::SceneObject> disableCollider;
    engine::Ref<engine::Collider> disableThis;
};
