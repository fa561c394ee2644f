// The suspension tuner acts only in a development game.
#include <gtest/gtest.h>

#include "bike/debug_lolxd.h"
#include "bike/wheel.h"
#include "core/dev/dev_mode.h"
#include "engine/physics/joints.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "tests/bike/bike_fixture.h"

namespace {

TEST(SuspensionTuner, SetsTheWheelsJointsAndDriveForceEachFrameInADevelopmentGame) {
    bike_testing::BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 1, 0});
    auto& tuner = engine::CreateObject("Tuner").AddComponent<DEBUG_LolXD>();
    tuner.Bike.Reset(&bike);
    // Both lists are filled in the order of the bike's wheels, so one index means the same wheel
    // in the bike, the wheel list and the joint list.
    for (const auto& w : bike.Wheels) {
        tuner.Wheels.emplace_back(w.Get());
        tuner.ConfigurableJoints.emplace_back(w->GetComponent<engine::ConfigurableJoint>());
    }
    // Taken before the tuner's first frame, so a change made while development mode is off would
    // show.
    const float spring = bike.Wheels[0]->Spring;
    f.Frames(1);
    EXPECT_EQ(bike.Wheels[0]->Spring, spring) << "a player's game keeps its tuning";

    DevMode::SetOn(true);
    f.Frames(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(bike.Wheels[static_cast<size_t>(i)]->Spring, tuner.WheelSpring);
        EXPECT_EQ(bike.Wheels[static_cast<size_t>(i)]->Damper, tuner.WheelDamper);
        EXPECT_EQ(tuner.ConfigurableJoints[static_cast<size_t>(i)]->yDrive.positionSpring, tuner.Spring);
        EXPECT_EQ(tuner.ConfigurableJoints[static_cast<size_t>(i)]->yDrive.positionDamper, tuner.Damper);
    }
    EXPECT_EQ(bike.Force.MaxForce, tuner.MaxForce);
    // The mode is global and outlives this fixture, so it has to be put back or later tests would
    // run in a development game. The checks above are EXPECTs, which carry on after a failure and
    // still reach this line.
    DevMode::SetOn(false);
}

}  // namespace
