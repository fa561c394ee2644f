#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class ConfigurableJoint;
}
class BikeController;
class Wheel;

// Live tuner of the bike's suspension for developers: each frame the first two wheels take WheelSpring and
// WheelDamper, the first two joints' vertical drives take Spring and Damper (keeping their force limit), and
// the bike's drive force limit becomes MaxForce. A development switch: it acts only in a game started with
// the development option.
class DEBUG_LolXD : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float WheelSpring = 2000.0f;
    float WheelDamper = 200.0f;
    float Spring = 11111.0f;
    float Damper = 600.0f;
    float MaxForce = 220.0f;
    engine::Ref<BikeController> Bike;
    std::vector<engine::Ref<Wheel>> Wheels;
    std::vector<engine::Ref<engine::ConfigurableJoint>> ConfigurableJoints;

protected:
    void Update() override;
};
