#pragma once

#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Rigidbody;
}
class BikeController;
class Wheel;

// Visual parts of a bike model placed each frame from the simulated ones; none feeds back into physics.

// Keeps the fork at its first-frame offset from the visual front wheel; freezes when the rider (or the
// ghost) dies.
class FrontFork : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<::Wheel> Wheel;

    // Length of v projected on n, positive within 45 degrees of n.
    static float DirectionOffset(engine::Vector3 v, engine::Vector3 n);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Transform* wheelTransform_ = nullptr;
    float frontForkUpOffset_ = 0.0f;
    float frontForkForwardOffset_ = 0.0f;
    engine::ScopedSubscription died_;
};

// Pitches the rear swing arm toward the visual rear wheel; freezes when the rider dies. On a ghost the
// bike's up is the ghost bike root's.
class SwingArm : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float DeltaAngle = -10.0f;  // rest pitch, degrees

protected:
    void Start() override;
    void LateUpdate() override;

private:
    BikeController* bike_ = nullptr;
    engine::Ref<engine::Transform> ghostRoot_;
    engine::Ref<engine::Transform> rearWheelTransform_;
    engine::ScopedSubscription died_;
};

// Follows the height of a target in the bike body's frame.
class Jointti : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Transform> lol;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Rigidbody* body_ = nullptr;
    engine::Vector3 offset_;
};

// Yaw-only frame: turned by the bike's level heading only, whatever the bike's pitch and roll.
class Level : public engine::Behaviour {
protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override { Update(); }

private:
    BikeController* controller_ = nullptr;
};

// A damped spring pulling a sprung body toward a target, stretched at most Radius.
class Spring : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Transform> SpringTarget;
    engine::Ref<engine::Transform> SpringObj;
    engine::Ref<engine::Transform> HipTarget;
    float SpringForce = 100.0f;
    float Damper = 2.5f;
    float Radius = 2.0f;  // m

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody> body_;
    float compression_ = 0.0f;
};
