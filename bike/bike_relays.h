#pragma once

#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Rigidbody;
}

// On each rider body part: passes a solid collider entering the part's trigger to the bike.
class BodyPartCollisionDetector : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

// Passes a collision that begins on its object to authored listeners.
class ForwardCollision : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    bool IgnoreTriggers = true;
    engine::UiEvent<const engine::Collision*> ForwardEvent;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

// Passes a collider entering its trigger to authored listeners.
class ForwardTrigger : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    bool IgnoreTriggers = true;
    engine::UiEvent<engine::Collider*> ForwardEvent;
    void OnTriggerEnter(engine::Collider& other) override;
};

// A trigger zone on a moving object that carries the bike inside it along with the object's movement.
class ParentingZone : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool HasBike() const { return static_cast<bool>(rigidbody_); }

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody> rigidbody_;
    engine::Transform* transform_ = nullptr;
    engine::Vector3 lastPosition_;
};

// Shows or hides an authored marker object.
class BikeIndicator : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::SceneObject> Indicator;
    void ToggleIndicator(bool isEnabled);
};

// Marker components without behaviour.
class BikeTriggerDetecter : public engine::Behaviour {};
class WheelHelper : public engine::Behaviour {};
