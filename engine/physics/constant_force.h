#pragma once

#include "engine/base/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsSystem;

// Pushes the Rigidbody on its object every physics step (force mode); relative values are in the
// body's own axes.
class ConstantForce : public Component {
public:
    ~ConstantForce() override;

    Vector3 force;
    Vector3 relativeForce;
    Vector3 torque;
    Vector3 relativeTorque;

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    friend class PhysicsSystem;
    void Apply();

    PhysicsSystem* system_ = nullptr;
};

}  // namespace engine
