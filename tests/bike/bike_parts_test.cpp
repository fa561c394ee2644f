// The bike's small parts: relays, the parenting zone and the visual rig's placement rules.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bike/bike_relays.h"
#include "bike/visual_rig.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;
using engine::Quaternion;
using engine::Vector3;

// Calls the handler directly, without physics, so only the component's own filter is tested.
// IgnoreTriggers is not touched before the first check, which therefore also pins its default: the
// solid box passes and the zone is dropped.
TEST(ForwardTrigger, PassesTriggersOnlyWhenAskedTo) {
    BikeFixture f(false);
    engine::SceneObject& relay = engine::CreateObject("Relay");
    ForwardTrigger& forward = relay.AddComponent<ForwardTrigger>();
    std::vector<engine::Collider*> got;
    forward.ForwardEvent.AddListener([&](engine::Collider* c) { got.push_back(c); });
    engine::SceneObject& a = engine::CreateObject("Solid");
    engine::BoxCollider& solid = a.AddComponent<engine::BoxCollider>();
    engine::SceneObject& b = engine::CreateObject("Zone");
    engine::BoxCollider& zone = b.AddComponent<engine::BoxCollider>();
    zone.SetIsTrigger(true);
    forward.OnTriggerEnter(solid);
    forward.OnTriggerEnter(zone);
    EXPECT_EQ(got, (std::vector<engine::Collider*>{&solid}));
    forward.IgnoreTriggers = false;
    forward.OnTriggerEnter(zone);
    EXPECT_EQ(got.size(), 2u);
}

TEST(BodyPartCollisionDetector, PassesSolidCollidersToTheBike) {
    BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 50, 0});
    // The path follows the node names of the default bike template, so renaming a node there
    // breaks this lookup.
    BodyPartCollisionDetector* head = bike.transform()
                                          .Find("Rider/ColliderParent/Head/HeadSensor")
                                          ->gameObject()
                                          .GetComponent<BodyPartCollisionDetector>();
    ASSERT_NE(head, nullptr);
    engine::SceneObject& zoneObject = engine::CreateObject("Zone");
    engine::BoxCollider& zone = zoneObject.AddComponent<engine::BoxCollider>();
    zone.SetIsTrigger(true);
    // The trigger has to come first: the rock kills the bike, and after that a wrongly counted
    // trigger could not be told apart.
    head->OnTriggerEnter(zone);
    EXPECT_TRUE(bike.IsAlive()) << "a trigger is no hit";
    engine::SceneObject& rock = engine::CreateObject("Rock");
    head->OnTriggerEnter(rock.AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(bike.IsAlive());
}

TEST(ParentingZone, CarriesTheBikeAlongWithItsMovementOnly) {
    BikeFixture f(false);
    // A bare bike body: no wheels, gravity or rules of its own to move it.
    engine::SceneObject& bikeObject = engine::CreateObject("Bike");
    engine::Rigidbody& body = bikeObject.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    engine::BoxCollider& frame = bikeObject.AddComponent<engine::BoxCollider>();
    // The controller is there but disabled, and the zone is still expected to take the bike.
    bikeObject.AddComponent<BikeController>().SetEnabled(false);
    engine::SceneObject& zoneObject = engine::CreateObject("Lift");
    ParentingZone& zone = zoneObject.AddComponent<ParentingZone>();
    f.Frames(1);
    zone.OnTriggerEnter(frame);
    ASSERT_TRUE(zone.HasBike());
    // A frame with the zone at rest comes first, to show that being held adds no speed by itself.
    f.Frames(1);
    EXPECT_NEAR(body.Velocity().Magnitude(), 0.0f, 1e-6f) << "a zone standing still";
    zoneObject.transform().SetPosition({0, 0, 1});
    f.Frames(1);
    // The zone moved 1 m in one step of 0.02 s. The expected speed is the product, 0.02, and not
    // the quotient, 50.
    EXPECT_NEAR(body.Velocity().z, 1.0f * 0.02f, 1e-5f) << "the zone's displacement times the step length";
    zone.OnTriggerExit(frame);
    EXPECT_FALSE(zone.HasBike());
}

// The vector is 2 long and turned away from the axis, so the size of the offset is 2 * cos(angle),
// while its sign changes at 45 degrees and not at 90. At 30 degrees the offset is about 1.73; at
// 60 the dot product is still +1, yet -1 is expected. Exactly 45 is not tried.
TEST(VisualRig, ForkOffsetsAreSignedByAngleTo45Degrees) {
    struct Case {
        float degreesFromAxis;
        bool positive;
    };
    for (const Case& c : std::vector<Case>{{0, true}, {30, true}, {44, true}, {60, false}, {120, false}}) {
        const Vector3 axis = Vector3::forward();
        const Vector3 v = Quaternion::AngleAxis(c.degreesFromAxis, Vector3::right()) * (axis * 2.0f);
        const float offset = FrontFork::DirectionOffset(v, axis);
        EXPECT_EQ(offset > 0.0f, c.positive) << c.degreesFromAxis;
        EXPECT_NEAR(std::abs(offset), std::abs(Vector3::Dot(v, axis)), 1e-4f);
    }
}

TEST(VisualRig, TheYawOnlyFrameIgnoresPitchAndRoll) {
    BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 50, 0}, Quaternion::Euler(0, 0, 0));
    // Kinematic, so that gravity and contacts leave the pose to the test.
    bike.Rigidbody()->SetIsKinematic(true);
    f.Frames(1);
    bike.transform().SetRotation(Quaternion::Euler(35, 0, 0));
    f.Frames(1);
    EXPECT_LT(Quaternion::Angle(bike.BikeLevel->transform().Rotation(), Quaternion::identity()), 0.01f);
    // The rotation stays level, but the position still follows the pitched bike: a point 0.9 up in
    // the bike's own space ends about 0.9 * cos(35°) = 0.74 above it.
    EXPECT_NEAR(bike.BikeLevel->transform().Position().y, bike.transform().TransformPoint({0, 0.9f, 0}).y,
                1e-3f)
        << "it moves with its parent";
}

TEST(VisualRig, ASpringStretchedPastItsRadiusSnapsBack) {
    BikeFixture f(false);
    engine::SceneObject& target = engine::CreateObject("HipTarget");
    engine::SceneObject& sprung = engine::CreateObject("Hip");
    engine::Rigidbody& body = sprung.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    // The target is left where it was created, so the hip starts 3 m away, 1 m past the radius.
    sprung.transform().SetPosition({0, 0, 3});
    engine::SceneObject& holder = engine::CreateObject("Spring");
    Spring& spring = holder.AddComponent<Spring>();
    spring.SpringTarget.Reset(&target.transform());
    spring.SpringObj.Reset(&sprung.transform());
    f.Frames(1);
    // Put back on the 2 m sphere before the step's pull moves it in a little.
    const float distance = Vector3::Distance(sprung.transform().Position(), target.transform().Position());
    // The lower bound matters as much as the upper one: the hip must be put back near the sphere's
    // surface, not thrown onto the target.
    EXPECT_GT(distance, 1.8f);
    EXPECT_LE(distance, 2.0f);
    EXPECT_LT(body.Velocity().z, 0.0f) << "pulled toward the target";
}

}  // namespace
