#pragma once

#include <vector>

#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Rigidbody;
}
class BikeController;

// Gives the bike one push along direction's forward on its first entry of each life (a speed-up), and
// pushes the listed props at the same moment, each by a factor drawn in [0.8, 1.2].
class AddForce : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Transform> direction;
    float force = 0.0f;  // m/s^2 for one physics step
    std::vector<engine::Ref<engine::Rigidbody>> AddForceTo;
    bool AddForceToPlayer = true;
    bool CanGiveForceOnlyOncePerCheckpoint = false;
    bool includeAIcars = false;  // kept for content; nothing reads it
    bool isPlayerInside = false;
    bool hasGivenForce = false;

    // The collider belongs to a bike.
    bool ShouldTrigger(const engine::Collider& other) const;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;

private:
    engine::ScopedSubscription checkpointSubscription_;
};

// Pushes every body staying in it along ForceDirection each physics step (wind, a current): the body a
// collider inside moves with, once a step however many of its colliders are inside.
class AddForceZone : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float ForceToBeAdded = 20.0f;  // m/s^2
    engine::Vector3 ForceDirection{0, 0, -1};

    void OnTriggerStay(engine::Collider& other) override;

protected:
    void FixedUpdate() override;

private:
    std::vector<engine::Rigidbody*> pushed_;  // this step's, compared only, never followed
};

// Lifts the bike straight up once it has stood within the sphere's horizontal radius for TimeDelay
// seconds, pulling it a little toward the centre line, then rests for CoolDownTime seconds while
// ActivateThese are shown. It has no checkpoint reset.
class Skylift : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float VelocityToBeAdded = 50.0f;  // m/s upward
    float TimeDelay = 0.5f;           // s
    float CoolDownTime = 3.0f;        // s
    std::vector<engine::Ref<engine::SceneObject>> ActivateThese;

    void ToggleActivations(bool enabled);
    bool IsCoolingDown() const { return _isCooldownOn; }

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Lift(BikeController& bike);

    engine::Ref<BikeController> _bike;
    bool _isBikeInside = false;
    bool _isCooldownOn = false;
    float _radius = 0.0f;
    float _insideTimer = 0.0f;
    float _cooldownTimer = 0.0f;
};
