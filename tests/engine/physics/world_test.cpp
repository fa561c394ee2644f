/*
 * Checks the physics world against closed-form results: a test builds bodies or static colliders
 * through the fixture, changes settings or pushes them, advances time and compares poses,
 * velocities, events, joints or query hits with numbers worked out by hand. A push is queued
 * before a step and its effect is read after it, so the order of calls matters throughout.
 * Expected values assume a 0.02 s step. Where a formula has to hold exactly, gravity is switched
 * off so that the push under test is the main source of motion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/log.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/world_fixture.h"

namespace engine {
namespace {

using testing::WorldFixture;

// GoogleTest builds a new object of this class for each TEST_F, so gravity, sleep thresholds and
// layer settings changed by one test do not reach the next.
class World : public ::testing::Test, public WorldFixture {};

// The unit box has a half height of 0.5, so resting on ground whose top is at y = 0 puts its
// centre at 0.5. Being at rest and being asleep are checked separately, because sleep comes only
// after a further spell of stillness. The closing impulse shows that a push wakes a sleeping body
// without a separate WakeUp call.
TEST_F(World, BoxComesToRestOnGroundAndFallsAsleep) {
    Ground();
    BodyRec* box = BoxBody({0, 3, 0});
    Steps(150);
    EXPECT_NEAR(world.GetPose(box).position.y, 0.5f, 0.02f);
    EXPECT_LT(world.Velocity(box).Magnitude(), 0.05f);
    EXPECT_LT(Quaternion::Angle(world.GetPose(box).rotation, Quaternion::identity()), 1.0f);
    Steps(200);
    EXPECT_TRUE(world.IsSleeping(box));
    world.AddForce(box, {0, 100, 0}, ForceMode::Impulse);
    world.Step(0.02f);
    EXPECT_FALSE(world.IsSleeping(box));
}

// A pile of crates dropped on the ground: once it has stopped moving, it is asleep within 2 s; a body
// with zero thresholds stays awake beside it.
TEST_F(World, SettledPileFallsAsleepWithinTwoSeconds) {
    Ground();
    std::vector<BodyRec*> pile;
    // Two layers of nine crates: i % 3 picks the column, (i / 3) % 3 the row and i / 9 the layer.
    // Crate 13 goes to x = 0.62 + 0.03 = 0.65, y = 0.35 + 0.65 = 1.0, z = 0.62. The small x offset
    // from i % 5 keeps the columns from lining up exactly.
    for (int i = 0; i < 18; ++i) {
        const float x = static_cast<float>(i % 3) * 0.62f + 0.01f * static_cast<float>(i % 5);
        const float z = static_cast<float>((i / 3) % 3) * 0.62f;
        BodyRec* b = BoxBody({x, 0.35f + 0.65f * static_cast<float>(i / 9), z}, {0.6f, 0.6f, 0.6f}, 5.0f);
        // BoxBody takes no rotation, so it is set afterwards with the position kept. Crate 13
        // turns 91 degrees about y and 2 about z. Some neighbours start out overlapping: crates 6
        // and 7, turned 42 and 49 degrees, each reach about 0.42 sideways while their centres are
        // 0.63 apart, so the solver has real work to do before the pile is still.
        world.SetPose(b, {world.GetPose(b).position, Quaternion::Euler(0.0f, 7.0f * i, 2.0f * (i % 4))});
        pile.push_back(b);
    }
    // Stands at x = 10, clear of the pile, so contact with the crates cannot be what keeps it
    // awake. No speed is below a threshold of zero.
    BodyRec* restless = BoxBody({10, 0.5f, 0});
    world.SetSleepThresholds(restless, 0.0f, 0.0f);

    // Takes the larger of linear and angular speed over the whole pile, so a crate rocking in
    // place still counts as moving.
    auto fastest = [&] {
        float v = 0.0f;
        for (BodyRec* b : pile)
            v = std::max({v, world.Velocity(b).Magnitude(), world.AngularVelocity(b).Magnitude()});
        return v;
    };
    int settledAt = -1;
    int asleepAt = -1;
    // Runs for at most 20 s of simulated time. settledAt keeps the first step below 0.05 and is
    // tested before asleepAt, so a pile that settles and sleeps in the same step gives a
    // difference of 0, not a missing value.
    for (int step = 0; step < 1000 && asleepAt < 0; ++step) {
        world.Step(0.02f);
        if (settledAt < 0 && fastest() < 0.05f) settledAt = step;
        if (std::all_of(pile.begin(), pile.end(), [&](BodyRec* b) { return world.IsSleeping(b); }))
            asleepAt = step;
    }
    ASSERT_GE(settledAt, 0) << "the pile never settled";
    ASSERT_GE(asleepAt, 0) << "the pile never fell asleep";
    // The limit of 2 s equals 100 steps between the two marks.
    EXPECT_LE((asleepAt - settledAt) * 0.02f, 2.0f);
    EXPECT_FALSE(world.IsSleeping(restless));

    // World thresholds of zero keep every body without its own awake.
    world.SetSleeping({0.0f, 0.0f, 1.0f});
    // The pile is asleep at this point, so it is woken first; the 100 steps that follow then show
    // that it does not drop off again.
    world.WakeUp(pile.front());
    Steps(100);
    EXPECT_FALSE(world.IsSleeping(pile.front()));
}

// A body put to sleep as it is made (a prop placed at rest) stays asleep until something pushes it.
TEST_F(World, ABodyPutToSleepAtOnceStaysAsleepUntilPushed) {
    Ground();
    BodyRec* crate = BoxBody({0, 0.5f, 0});
    world.Sleep(crate);
    Steps(3);
    EXPECT_TRUE(world.IsSleeping(crate));
    // The tolerance is far tighter than for a box that came to rest by itself: a sleeping body
    // must not sink or be nudged by contact correction.
    EXPECT_NEAR(world.GetPose(crate).position.y, 0.5f, 1e-6f);
    world.AddForce(crate, {0, 0, 50}, ForceMode::Impulse);
    world.Step(0.02f);
    EXPECT_FALSE(world.IsSleeping(crate));
    // Moving 0.1 within one 0.02 s step takes a speed above 5, so the impulse has to act in the
    // same step that wakes the crate.
    EXPECT_GT(world.GetPose(crate).position.z, 0.1f);
}

// A long row of static colliders, added one by one as a level builder adds them, ends in a shallow tree
// of fixed objects once they have settled into it (a chain would make every body and ray walk it all).
TEST_F(World, ARowOfStaticCollidersEndsInAShallowTree) {
    // Boxes 2 deep placed 2 apart make a continuous floor with its top at y = 0. The ray at z =
    // 555 comes down on the seam between box 277, which ends there, and box 278, which begins
    // there.
    for (int i = 0; i < 400; ++i)
        StaticBox({0, -0.5f, 2.0f * static_cast<float>(i)}, {10, 1, 2});
    Steps(3);
    // Bullet's dynamic tree broadphase keeps moving proxies in set 0 and transfers those that have
    // stayed put to set 1, which is why a few steps run first. The cast holds only while the world
    // uses btDbvtBroadphase.
    const btDbvt& fixed = static_cast<btDbvtBroadphase*>(world.BulletWorld()->getBroadphase())->m_sets[1];
    EXPECT_EQ(fixed.m_leaves, 400);
    // 2^9 = 512 is the first power of two to hold 400 leaves, so a balanced tree is about 9 deep.
    // The bound of 26 leaves room for imperfect balance yet is far below the depth of nearly 400
    // that a chain would have.
    EXPECT_LE(btDbvt::maxdepth(fixed.m_root), 2 * 9 + 8);
    // Rays still find the boxes.
    EXPECT_TRUE(world.Raycast({0, 1, 555}, Vector3::down(), 5.0f, Physics::AllLayers, false).has_value());
}

// One step of each force mode on a 2 kg body in zero gravity.
TEST_F(World, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one 0.02 s step of a 10-unit push
    };
    // For a push of 10 on 2 kg these come to 0.1, 0.2, 5 and 10 m/s: Force and Impulse divide by
    // the mass, while Force and Acceleration scale with the step length.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    world.SetGravity(Vector3::zero());
    float x = 0.0f;
    for (const Case& c : cases) {
        // x grows inside the argument, so each body starts 10 units from the previous one. Bodies
        // from earlier cases stay in the world and keep drifting, and would otherwise overlap the
        // new one.
        BodyRec* b = BoxBody({x += 10.0f, 0, 0}, {1, 1, 1}, 2.0f);
        world.SetAngularDrag(b, 0.0f);
        world.AddForce(b, {10, 0, 0}, c.mode);
        world.Step(0.02f);
        EXPECT_NEAR(world.Velocity(b).x, c.expected, 1e-5f) << static_cast<int>(c.mode);
    }
}

TEST_F(World, DragDampsByOneMinusDragTimesStep) {
    // Each step multiplies the speed by 1 - drag * dt. Ten steps give 10 * 0.96^10 = 6.648 for the
    // linear part and 4 * 0.9^10 = 1.395 for the angular part. Exponential damping would give
    // 6.703 for the former, well outside the tolerance, so the test tells the two rules apart.
    world.SetGravity(Vector3::zero());
    BodyRec* b = BoxBody({0, 0, 0});
    world.SetDrag(b, 2.0f);
    world.SetAngularDrag(b, 5.0f);
    world.SetVelocity(b, {10, 0, 0});
    world.SetAngularVelocity(b, {0, 4, 0});
    Steps(10);
    EXPECT_NEAR(world.Velocity(b).x, 10.0f * std::pow(1.0f - 2.0f * 0.02f, 10.0f), 1e-3f);
    EXPECT_NEAR(world.AngularVelocity(b).y, 4.0f * std::pow(1.0f - 5.0f * 0.02f, 10.0f), 1e-3f);
}

TEST_F(World, AngularSpeedIsCappedAtMaxAngularVelocity) {
    world.SetGravity(Vector3::zero());
    BodyRec* b = BoxBody({0, 0, 0});
    world.SetAngularDrag(b, 0.0f);
    // The request of 1000 rad/s far exceeds the default cap of 7, so what is read back is the cap
    // itself.
    world.AddTorque(b, {0, 1000, 0}, ForceMode::VelocityChange);
    world.Step(0.02f);
    EXPECT_NEAR(world.AngularVelocity(b).Magnitude(), 7.0f, 1e-4f);
    world.SetMaxAngularVelocity(b, 50.0f);
    // Raising the cap does not bring back speed already clipped, so a second push is needed to
    // reach the new limit.
    world.AddTorque(b, {0, 1000, 0}, ForceMode::VelocityChange);
    world.Step(0.02f);
    EXPECT_NEAR(world.AngularVelocity(b).Magnitude(), 50.0f, 1e-3f);
}

TEST_F(World, ForceAtPositionAddsTheLeverTorque) {
    world.SetGravity(Vector3::zero());
    BodyRec* b = BoxBody({0, 0, 0}, {2, 2, 2}, 6.0f);  // inertia 6 * (4 + 4) / 12 = 4 about every axis
    world.SetAngularDrag(b, 0.0f);
    world.AddForceAtPosition(b, {0, 0, 10}, {0, 1, 0}, ForceMode::Impulse);
    world.Step(0.02f);
    EXPECT_NEAR(world.Velocity(b).z, 10.0f / 6.0f, 1e-4f);
    // torque = r x F = (0, 1, 0) x (0, 0, 10) = (10, 0, 0); w = 10 / 4
    EXPECT_NEAR(world.AngularVelocity(b).x, 2.5f, 1e-3f);
    // Point velocity is v + w x r. With w = (2.5, 0, 0) and an arm of 1 along y, the spin adds 2.5
    // along z, for about 4.17 in total. The body has drifted slightly along z by now, but that
    // part of the arm does not enter the z component.
    EXPECT_NEAR(world.GetPointVelocity(b, {0, 1, 0}).z, 10.0f / 6.0f + 2.5f, 1e-3f);
}

TEST_F(World, CentreOfMassAndInertiaComeFromTheSolidColliders) {
    world.SetGravity(Vector3::zero());
    BodyRec* b = Body({0, 0, 0}, 2.0f);
    // Two equal boxes at x = -1 and x = 3 balance at x = 1. If the 5 x 5 x 5 trigger counted by
    // volume, it would pull the centre up to y = 9.8.
    AddBox(b, {1, 1, 1}, {}, {-1, 0, 0});
    AddBox(b, {1, 1, 1}, {}, {3, 0, 0});
    ColliderSettings trigger;
    trigger.isTrigger = true;
    AddBox(b, {5, 5, 5}, trigger, {0, 10, 0});  // triggers carry no mass
    world.Step(0.02f);
    EXPECT_NEAR(world.CenterOfMass(b).x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.CenterOfMass(b).y, 0.0f, 1e-4f);
    // An explicit centre replaces the computed one until ResetCenterOfMass restores it. The body
    // sits unrotated at the origin, so local and world centres can be compared with the same
    // numbers.
    world.SetCenterOfMass(b, {0, -1, 0});
    EXPECT_NEAR(world.WorldCenterOfMass(b).y, -1.0f, 1e-4f);
    world.ResetCenterOfMass(b);
    EXPECT_NEAR(world.WorldCenterOfMass(b).x, 1.0f, 1e-4f);
    // Doubling the mass doubles the moments.
    const Vector3 inertia = world.InertiaTensor(b);
    world.SetMass(b, 4.0f);
    EXPECT_NEAR(world.InertiaTensor(b).y, inertia.y * 2.0f, 1e-3f);
}

// A centre moved on a body after it was built keeps the shape object: the bounds, the centre of mass and
// the trigger must still follow the new centre, and a later size change must still reach the shape.
TEST_F(World, ColliderCentreMovedOnABuiltBody) {
    world.SetGravity(Vector3::zero());
    BodyRec* b = Body({0, 2, 0}, 2.0f);
    ColliderRec* box = AddBox(b, {1, 0.5f, 2});
    ColliderSettings trigger;
    trigger.isTrigger = true;
    ColliderRec* sensor = AddSphere(b, 0.4f, trigger);
    StaticBox({0, 0, 0}, {4, 0.5f, 4});  // top at y = 0.25, beyond the sensor until it is lowered
    Steps(2);
    EXPECT_TRUE(world.Events().empty());

    // The current shape is read, changed in its centre alone and written back, so kind and size
    // stay equal to what the body was built with.
    ShapeSpec boxShape = world.ColliderShape(box);
    boxShape.center = {0.5f, 0, -0.25f};
    world.SetColliderShape(box, boxShape);
    ShapeSpec sphere = world.ColliderShape(sensor);
    sphere.center = {0, -1.6f, 0};  // reaches 0.8 below the body: into the static box
    world.SetColliderShape(sensor, sphere);
    // The sensor's centre is now at y = 2 - 1.6 = 0.4, so the sphere spans 0 to 0.8 and overlaps
    // the static box below y = 0.25. The step is what turns that overlap into an Enter event.
    world.Step(0.02f);
    EXPECT_NEAR(world.CenterOfMass(b).x, 0.5f, 1e-5f);
    EXPECT_NEAR(world.CenterOfMass(b).z, -0.25f, 1e-5f);
    Vector3 lo, hi;
    ASSERT_TRUE(world.ColliderBounds(sensor, lo, hi));
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 0.4f, 1e-4f);
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_TRUE(world.Events()[0].trigger);
    EXPECT_EQ(world.Events()[0].phase, ContactPhase::Enter);
    // The box is 2 deep with its centre at z = -0.25, so it spans -1.25 to 0.75, and a ray
    // travelling towards -z meets 0.75 first. Had the centre not moved, the hit would be at z = 1.
    auto hit = world.Raycast({0.5f, 2, 5}, {0, 0, -1}, 10, ~0u, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.z, 0.75f, 5e-3f);  // the box's far face, moved by its centre

    sphere.radius = 0.8f;  // a new size after the centre-only change builds a new sphere
    world.SetColliderShape(sensor, sphere);
    // The bounds are read without a step in between, so a shape change must show in them at once:
    // the width is 2 * 0.8 = 1.6.
    ASSERT_TRUE(world.ColliderBounds(sensor, lo, hi));
    EXPECT_NEAR(hi.x - lo.x, 1.6f, 1e-4f);
}

TEST_F(World, SixDofSpringSagsByWeightOverStiffness) {
    struct Case {
        float mass;
        float stiffness;
    };
    // Stiffness stays below the stable limit ((k / m)^0.5 * dt < 0.25) that Bullet softens beyond.
    for (const Case& c : {Case{1, 100}, Case{5, 500}, Case{2, 50}}) {
        // A separate world for each case, so the bodies, which share a starting position, cannot
        // touch each other.
        WorldFixture f;
        BodyRec* b = f.BoxBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, c.mass);
        JointDesc d;
        d.frameOnBody = {Vector3::zero(), Quaternion::identity()};
        d.frameOnConnected = {Vector3::zero(), Quaternion::identity()};
        // The y axis is left out of the locks, so the weight can pull the body down against the
        // spring while x, z and the rotations are held.
        d.linear[0] = d.linear[2] = ConfigurableJointMotion::Locked;
        d.angular[0] = d.angular[1] = d.angular[2] = ConfigurableJointMotion::Locked;
        d.drive[1].positionSpring = c.stiffness;
        // Critical damping, 2 * sqrt(k * m), lets the body reach its balance without lasting
        // oscillation; for 1 kg and a stiffness of 100 it is 20.
        d.drive[1].positionDamper = 2.0f * std::sqrt(c.stiffness * c.mass);
        // A null second body ties the joint to the world, so the spring pulls towards a fixed
        // point.
        ASSERT_NE(f.world.CreateJoint(b, nullptr, d), nullptr);
        f.Steps(500);
        // At rest the spring force equals the weight, so y = -m * g / k: -0.0981 for the first two
        // cases and -0.3924 for 2 kg on a stiffness of 50.
        EXPECT_NEAR(f.world.GetPose(b).position.y, -c.mass * 9.81f / c.stiffness, 2e-3f)
            << "m " << c.mass << " k " << c.stiffness;
        EXPECT_NEAR(f.world.GetPose(b).position.x, 0.0f, 1e-4f);
    }
}

TEST_F(World, JointToAnotherBodyHoldsItAndBreaksUnderLoad) {
    BodyRec* anchor = BoxBody({0, 5, 0});
    world.SetKinematic(anchor, true);
    BodyRec* hanging = BoxBody({0, 3, 0}, {1, 1, 1}, 1.0f);
    JointDesc d;
    d.kind = JointKind::Fixed;
    // Both frames name the same world point: 3 + 1 = 4 on the hanging body and 5 - 1 = 4 on the
    // anchor. The joint therefore starts unstrained and carries just the weight of 9.81 N, far
    // below the break force.
    d.frameOnBody = {{0, 1, 0}, Quaternion::identity()};
    d.frameOnConnected = {{0, -1, 0}, Quaternion::identity()};
    d.breakForce = 500.0f;
    JointRec* joint = world.CreateJoint(hanging, anchor, d);
    Steps(50);
    EXPECT_NEAR(world.GetPose(hanging).position.y, 3.0f, 0.01f);
    EXPECT_TRUE(world.BrokenJoints().empty());
    // Stopping 1 kg at 100 m/s within one 0.02 s step would take about 5000 N, ten times the break
    // force.
    world.AddForce(hanging, {0, -100, 0}, ForceMode::VelocityChange);
    world.Step(0.02f);
    ASSERT_EQ(world.BrokenJoints().size(), 1u);
    EXPECT_EQ(world.BrokenJoints()[0], joint);
    world.DestroyJoint(joint);
    Steps(10);
    // Gravity alone would lower the body by about 0.2 in ten steps; ending below 2 shows that the
    // joint no longer holds back the push.
    EXPECT_LT(world.GetPose(hanging).position.y, 2.0f);
}

TEST_F(World, RaysSkipTriggersAndMaskedLayers) {
    ColliderSettings trigger;
    trigger.isTrigger = true;
    ColliderSettings layer6;
    layer6.layer = 6;
    StaticBox({0, 0, 2}, {1, 1, 1}, trigger);  // z 1.5..2.5
    StaticBox({0, 0, 4}, {1, 1, 1}, layer6);   // z 3.5..4.5
    StaticBox({0, 0, 6}, {1, 1, 1});           // z 5.5..6.5
    struct Case {
        std::uint32_t mask;
        bool triggers;
        float distance;  // negative: no hit
    };
    // Bit n of the mask admits layer n. Clearing bit 6 lets the ray pass the middle box and reach
    // 5.5; admitting triggers brings the nearest hit forward to 1.5; a mask of layer 3 alone
    // matches none of the boxes.
    const Case cases[] = {
        {0xffffffffu, false, 3.5f}, {0xffffffffu, true, 1.5f}, {~(1u << 6), false, 5.5f},
        {~(1u << 6), true, 1.5f},   {1u << 6, false, 3.5f},    {1u << 3, true, -1.0f},
    };
    for (const Case& c : cases) {
        const auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, c.triggers);
        if (c.distance < 0) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.mask;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.mask << " " << c.triggers;
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    }
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, 0xffffffffu, true).size(), 3u);
    // A ray that starts inside a collider does not see it.
    const auto fromInside = world.Raycast({0, 0, 4}, {0, 0, 1}, 100.0f, 0xffffffffu, false);
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_NEAR(fromInside->distance, 1.5f, 1e-3f);
    // A ray of length 5 ends at z = 5, between the second and third boxes, and the trigger is left
    // out, so one hit remains.
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 5.0f, 0xffffffffu, false).size(), 1u);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.0f, 0xffffffffu, false).has_value());
}

TEST_F(World, QueriesSeeCollidersOnBodiesAndSpheres) {
    BodyRec* b = BoxBody({0, 0, 10}, {2, 2, 2});
    const auto hit = world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 50.0f, 0xffffffffu, false);
    ASSERT_TRUE(hit.has_value());
    // The distance is the travel of the sphere's centre: the box face is at z = 9 and contact
    // comes one radius earlier, at 8.5.
    EXPECT_NEAR(hit->distance, 8.5f, 0.02f);
    EXPECT_EQ(world.ColliderBody(hit->collider), b);
    // The face is 1 away from z = 8, so a radius of 1.5 reaches it and 0.9 does not. The last
    // query reaches it too but is filtered out by its layer mask.
    EXPECT_EQ(world.OverlapSphere({0, 0, 8}, 1.5f, 0xffffffffu, false).size(), 1u);
    EXPECT_TRUE(world.OverlapSphere({0, 0, 8}, 0.9f, 0xffffffffu, false).empty());
    EXPECT_TRUE(world.OverlapSphere({0, 0, 8}, 1.5f, 1u << 4, false).empty());
}

TEST_F(World, FreezeFlagsHoldTheirAxes) {
    world.SetGravity(Vector3::zero());
    using C = RigidbodyConstraints;
    struct Case {
        C flags;
        Vector3 push;
        Vector3 spin;
    };
    const Case cases[] = {
        {C::FreezePositionX, {5, 1, 0}, {}},  {C::FreezePositionY | C::FreezePositionZ, {1, 5, 5}, {}},
        {C::FreezeRotationZ, {}, {0, 1, 3}},  {C::FreezeRotationX | C::FreezeRotationY, {}, {3, 3, 1}},
        {C::FreezeAll, {4, 4, 4}, {2, 2, 2}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        const Vector3 start{x += 10.0f, 0, 0};
        BodyRec* b = BoxBody(start);
        world.SetConstraints(b, c.flags);
        world.AddForce(b, c.push, ForceMode::VelocityChange);
        world.AddTorque(b, c.spin, ForceMode::VelocityChange);
        Steps(20);
        const Pose pose = world.GetPose(b);
        const Vector3 euler = pose.rotation.EulerAngles();
        const int f = static_cast<int>(c.flags);
        // Position flags are bits 2, 4 and 8 and rotation flags 16, 32 and 64, for x, y and z.
        // Freezing positions y and z gives 4 | 8 = 12, which tests set for axes 1 and 2 and clear
        // for axis 0. Frozen axes are compared exactly, since even a tiny drift would add up; free
        // axes that were pushed must really have moved.
        for (int axis = 0; axis < 3; ++axis) {
            if (f & (2 << axis)) {
                EXPECT_EQ(pose.position[axis], start[axis]) << f << " axis " << axis;
            } else if (c.push[axis] != 0) {
                EXPECT_GT(std::fabs(pose.position[axis] - start[axis]), 0.1f) << f << " axis " << axis;
            }
            if (f & (16 << axis)) {
                EXPECT_EQ(world.AngularVelocity(b)[axis], 0.0f) << f << " axis " << axis;
            }
        }
        if (c.flags == C::FreezeRotationZ) {
            // Wraps the angle into -180 to 180, so a value just under 360 counts as a tiny
            // negative angle and not as a large error.
            EXPECT_NEAR(std::fmod(euler.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
        }
    }
}

TEST_F(World, KinematicBodyMovedEachStepPushesADynamicOne) {
    Ground();
    BodyRec* pusher = BoxBody({0, 0.5f, 0}, {1, 1, 1});
    world.SetKinematic(pusher, true);
    BodyRec* crate = BoxBody({1.6f, 0.5f, 0}, {1, 1, 1}, 1.0f);
    float x = 0.0f;
    for (int i = 0; i < 100; ++i) {
        // Moves at 2 m/s, for 4.0 in total. The gap between the facing sides is 1.6 - 1 = 0.6, so
        // contact comes after about 15 steps. The target has to be set again before each step.
        x += 2.0f * 0.02f;
        world.MovePosition(pusher, {x, 0.5f, 0});
        world.Step(0.02f);
    }
    EXPECT_NEAR(world.GetPose(pusher).position.x, 4.0f, 1e-4f);
    // With half widths of 0.5 each, touching boxes would put the crate at 5.0; 4.8 tolerates some
    // penetration by the contact solver.
    EXPECT_GT(world.GetPose(crate).position.x, 4.8f);
    EXPECT_NEAR(world.GetPose(pusher).position.y, 0.5f, 1e-5f);  // gravity and contacts leave it alone
}

TEST_F(World, KinematicSwitchAtRunTimeStopsAndReleasesTheBody) {
    BodyRec* b = BoxBody({0, 10, 0});
    Steps(10);
    // The body is already falling when it is switched. The exact comparison below shows that this
    // speed does not carry it further while it is kinematic.
    world.SetKinematic(b, true);
    const float y = world.GetPose(b).position.y;
    Steps(20);
    EXPECT_EQ(world.GetPose(b).position.y, y);
    world.SetKinematic(b, false);
    Steps(20);
    // Free fall from rest for 20 steps covers about 0.8, so a drop of 0.5 is reached even if no
    // speed survives the kinematic phase.
    EXPECT_LT(world.GetPose(b).position.y, y - 0.5f);
}

TEST_F(World, NonFiniteInputIsRefusedWithTheObjectsName) {
    BodyRec* b = BoxBody({0, 2, 0});
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // Seven calls, each with one non-finite component, must give one error line apiece. In
    // AddForceAtPosition the force is finite and just the position is bad, so both arguments need
    // checking.
    world.SetPose(b, {{nan, 0, 0}, Quaternion::identity()});
    world.SetVelocity(b, {0, inf, 0});
    world.SetAngularVelocity(b, {nan, 0, 0});
    world.AddForce(b, {0, 0, nan}, ForceMode::Force);
    world.AddTorque(b, {inf, 0, 0}, ForceMode::Impulse);
    world.AddForceAtPosition(b, {1, 0, 0}, {nan, 0, 0}, ForceMode::Force);
    world.MovePosition(b, {inf, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Error, "Crate"), 7u);
    Steps(5);
    const Pose p = world.GetPose(b);
    EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
    // x is still 0, so the refused calls left nothing behind, and y has dropped, so the body still
    // simulates normally.
    EXPECT_NEAR(p.position.x, 0.0f, 1e-6f);
    EXPECT_LT(p.position.y, 2.0f);
}

TEST_F(World, ASolverBlowUpNeverReachesTheCaller) {
    // Frames a quarter turn apart about the middle Euler axis: the 6-DOF constraint's gimbal lock.
    BodyRec* b = BoxBody({0, 0, 0});
    JointDesc d;
    d.frameOnBody = {Vector3::zero(), Quaternion::identity()};
    d.frameOnConnected = {Vector3::zero(), Quaternion::Euler(0, 90, 0)};
    for (auto& m : d.linear)
        m = ConfigurableJointMotion::Locked;
    for (auto& m : d.angular)
        m = ConfigurableJointMotion::Locked;
    world.CreateJoint(b, nullptr, d);
    LogCapture log;
    for (int i = 0; i < 20; ++i) {
        world.Step(0.02f);
        const Pose p = world.GetPose(b);
        // A NaN or infinity in one component makes the sum non-finite, so a single check covers
        // position and rotation.
        ASSERT_TRUE(std::isfinite(p.position.x + p.position.y + p.position.z + p.rotation.x + p.rotation.y +
                                  p.rotation.z + p.rotation.w))
            << i;
        ASSERT_TRUE(std::isfinite(world.Velocity(b).SqrMagnitude()));
    }
    // Proves that the blow-up really took place; without this line the finite checks above could
    // pass on a joint that never misbehaved.
    EXPECT_GT(log.Count(LogLevel::Error, "'Crate' reached a non-finite state"), 0u);
}

TEST_F(World, MeshWithoutTrianglesIsSkippedWithALogLine) {
    LogCapture log;
    ShapeSpec shape;
    shape.kind = ShapeKind::Mesh;
    shape.mesh = std::make_shared<MeshData>();
    ColliderRec* c =
        world.CreateCollider(shape, {}, {Vector3::zero(), Quaternion::identity()}, nullptr, &groundName);
    EXPECT_EQ(log.Count(LogLevel::Error, "Ground"), 1u);
    Vector3 lo, hi;
    // The collider record exists even though its mesh was refused, but it has no bounds to report.
    // Stepping with it must work, and it can be given a usable shape later.
    EXPECT_FALSE(world.ColliderBounds(c, lo, hi));
    Steps(2);
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
    mesh->indices = {0, 1, 2};
    shape.mesh = mesh;
    world.SetColliderShape(c, shape);
    // No step runs between the shape change and the ray, so queries must see the new mesh right
    // away. The lone triangle lies at y = 0, hence distance 3 and index 0.
    const auto hit = world.Raycast({0, 3, 0}, {0, -1, 0}, 10.0f, 0xffffffffu, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
    EXPECT_EQ(hit->triangleIndex, 0);
}

TEST_F(World, LayerMatrixFiltersContactsAndChangesApplyToExistingPairs) {
    ColliderSettings layer9;
    layer9.layer = 9;
    Ground(layer9);
    ColliderSettings layer3;
    layer3.layer = 3;
    BodyRec* b = BoxBody({0, 0.5f, 0}, {1, 1, 1}, 1.0f, layer3);
    Steps(20);
    EXPECT_NEAR(world.GetPose(b).position.y, 0.5f, 0.02f);
    // The box is resting on the ground here, so the contact pair already exists and has to be
    // dropped. The pair is set as (3, 9) and read as (9, 3), because the matrix is symmetric.
    // Twenty steps of free fall cover about 0.8, enough to bring the centre from 0.5 to below 0.
    world.IgnoreLayerCollision(3, 9);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 3));
    Steps(20);
    EXPECT_LT(world.GetPose(b).position.y, 0.0f);
}

}  // namespace
}  // namespace engine
