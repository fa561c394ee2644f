/*
 * Pushes its own field values into the wheels, joint drives and bike on each update in developer
 * mode, overwriting what other code has set there since the last one.
 */
#include "bike/debug_lolxd.h"

#include <algorithm>

#include "bike/bike_controller.h"
#include "bike/wheel.h"
#include "core/dev/dev_mode.h"
#include "engine/physics/joints.h"
#include "engine/scene/reflection.h"

void DEBUG_LolXD::Update() {
    if (!DevMode::IsOn()) return;
    // The bound allows lists shorter than two, and an empty slot does not stop the other from
    // being tuned.
    for (size_t i = 0; i < std::min<size_t>(2, Wheels.size()); ++i) {
        if (Wheel* w = Wheels[i].Get()) {
            w->Spring = WheelSpring;
            w->Damper = WheelDamper;
        }
    }
    for (size_t i = 0; i < std::min<size_t>(2, ConfigurableJoints.size()); ++i) {
        if (engine::ConfigurableJoint* j = ConfigurableJoints[i].Get()) {
            j->yDrive.positionSpring = Spring;
            j->yDrive.positionDamper = Damper;
        }
    }
    if (BikeController* bike = Bike.Get()) bike->DEBUG_SetValues(MaxForce);
}

REFLECT(DEBUG_LolXD, FIELD(WheelSpring), FIELD(WheelDamper), FIELD(Spring), FIELD(Damper), FIELD(MaxForce),
        FIELD(Bike), FIELD(Wheels), FIELD(ConfigurableJoints));
