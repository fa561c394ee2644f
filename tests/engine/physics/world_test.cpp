#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "tests/engine/physics/world_fixture.h"

namespace engine {
namespace {

using testing::WorldFixture;

class World : public ::testing::Test, public WorldFixture {};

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

// One step of each force mode on a 2 kg body in zero gravity.
TEST_F(World, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one 0.02 s step of a 10-unit push
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    world.SetGravity(Vector3::zero());
    float x = 0.0f;
    for (const Case& c : cases) {
        BodyRec* b = BoxBody({x += 10.0f, 0, 0}, {1, 1, 1}, 2.0f);
        world.SetAngularDrag(b, 0.0f);
        world.AddForce(b, {10, 0, 0}, c.mode);
        world.Step(0.02f);
        EXPECT_NEAR(world.Velocity(b).x, c.expected, 1e-5f) << static_cast<int>(c.mode);
    }
}

TEST_F(World, DragDampsByOneMinusDragTimesStep) {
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
    world.AddTorque(b, {0, 1000, 0}, ForceMode::VelocityChange);
    world.Step(0.02f);
    EXPECT_NEAR(world.AngularVelocity(b).Magnitude(), 7.0f, 1e-4f);
    world.SetMaxAngularVelocity(b, 50.0f);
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
    EXPECT_NEAR(world.GetPointVelocity(b, {0, 1, 0}).z, 10.0f / 6.0f + 2.5f, 1e-3f);
}

TEST_F(World, CentreOfMassAndInertiaComeFromTheSolidColliders) {
    world.SetGravity(Vector3::zero());
    BodyRec* b = Body({0, 0, 0}, 2.0f);
    AddBox(b, {1, 1, 1}, {}, {-1, 0, 0});
    AddBox(b, {1, 1, 1}, {}, {3, 0, 0});
    ColliderSettings trigger;
    trigger.isTrigger = true;
    AddBox(b, {5, 5, 5}, trigger, {0, 10, 0});  // triggers carry no mass
    world.Step(0.02f);
    EXPECT_NEAR(world.CenterOfMass(b).x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.CenterOfMass(b).y, 0.0f, 1e-4f);
    world.SetCenterOfMass(b, {0, -1, 0});
    EXPECT_NEAR(world.WorldCenterOfMass(b).y, -1.0f, 1e-4f);
    world.ResetCenterOfMass(b);
    EXPECT_NEAR(world.WorldCenterOfMass(b).x, 1.0f, 1e-4f);
    // Doubling the mass doubles the moments.
    const Vector3 inertia = world.InertiaTensor(b);
    world.SetMass(b, 4.0f);
    EXPECT_NEAR(world.InertiaTensor(b).y, inertia.y * 2.0f, 1e-3f);
}

TEST_F(World, SixDofSpringSagsByWeightOverStiffness) {
    struct Case {
        float mass;
        float stiffness;
    };
    // Stiffness stays below the stable limit ((k / m)^0.5 * dt < 0.25) that Bullet softens beyond.
    for (const Case& c : {Case{1, 100}, Case{5, 500}, Case{2, 50}}) {
        WorldFixture f;
        BodyRec* b = f.BoxBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, c.mass);
        JointDesc d;
        d.frameOnBody = {Vector3::zero(), Quaternion::identity()};
        d.frameOnConnected = {Vector3::zero(), Quaternion::identity()};
        d.linear[0] = d.linear[2] = ConfigurableJointMotion::Locked;
        d.angular[0] = d.angular[1] = d.angular[2] = ConfigurableJointMotion::Locked;
        d.drive[1].positionSpring = c.stiffness;
        d.drive[1].positionDamper = 2.0f * std::sqrt(c.stiffness * c.mass);
        ASSERT_NE(f.world.CreateJoint(b, nullptr, d), nullptr);
        f.Steps(500);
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
    d.frameOnBody = {{0, 1, 0}, Quaternion::identity()};
    d.frameOnConnected = {{0, -1, 0}, Quaternion::identity()};
    d.breakForce = 500.0f;
    JointRec* joint = world.CreateJoint(hanging, anchor, d);
    Steps(50);
    EXPECT_NEAR(world.GetPose(hanging).position.y, 3.0f, 0.01f);
    EXPECT_TRUE(world.BrokenJoints().empty());
    world.AddForce(hanging, {0, -100, 0}, ForceMode::VelocityChange);
    world.Step(0.02f);
    ASSERT_EQ(world.BrokenJoints().size(), 1u);
    EXPECT_EQ(world.BrokenJoints()[0], joint);
    world.DestroyJoint(joint);
    Steps(10);
    EXPECT_LT(world.GetPose(hanging).position.y, 2.0f);
}

int CountEvents(const PhysicsWorld& w, ContactPhase phase, bool trigger) {
    int n = 0;
    for (const PairEvent& e : w.Events())
        n += (e.phase == phase && e.trigger == trigger) ? 1 : 0;
    return n;
}

TEST_F(World, BodyPassingThroughTriggerEntersOnceAndExitsOnce) {
    ColliderSettings trigger;
    trigger.isTrigger = true;
    StaticBox({0, 0, 5}, {2, 2, 2}, trigger);
    world.SetGravity(Vector3::zero());
    BodyRec* b = Body({0, 0, 0});
    AddSphere(b, 0.25f);
    world.SetVelocity(b, {0, 0, 5});
    int enters = 0, exits = 0, stays = 0, collisions = 0;
    for (int i = 0; i < 150; ++i) {
        world.Step(0.02f);
        enters += CountEvents(world, ContactPhase::Enter, true);
        exits += CountEvents(world, ContactPhase::Exit, true);
        stays += CountEvents(world, ContactPhase::Stay, true);
        collisions += CountEvents(world, ContactPhase::Enter, false);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_GT(stays, 5);
    EXPECT_EQ(collisions, 0);
    EXPECT_NEAR(world.Velocity(b).z, 5.0f, 1e-4f);  // a trigger does not push
}

// Which overlapping pairs report: triggers need a body on one side, contacts a moving (non-kinematic) body.
TEST(WorldPairRules, EventsFollowTheBodyKindsOfBothSides) {
    enum Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic };
    struct Case {
        Kind a;
        Kind b;
        bool trigger;
        bool collision;
    };
    const Case cases[] = {
        {StaticTrigger, Kinematic, true, false},
        {StaticTrigger, Static, false, false},
        {KinematicTrigger, Static, true, false},
        {StaticTrigger, Dynamic, true, false},
        {Kinematic, Static, false, false},
        {Kinematic, Dynamic, false, true},
        {Dynamic, Static, false, true},
        {Kinematic, Kinematic, false, false},
        {KinematicTrigger, Kinematic, true, false},
    };
    for (const Case& c : cases) {
        WorldFixture f;
        f.world.SetGravity(Vector3::zero());
        float x = 0.0f;
        for (Kind k : {c.a, c.b}) {
            ColliderSettings s;
            s.isTrigger = k == StaticTrigger || k == KinematicTrigger;
            const Vector3 at{x, 0, 0};
            x += 0.8f;  // unit boxes overlapping by 0.2
            if (k == Static || k == StaticTrigger) {
                f.StaticBox(at, {1, 1, 1}, s);
            } else {
                BodyRec* b = f.BoxBody(at, {1, 1, 1}, 1.0f, s);
                f.world.SetKinematic(b, k != Dynamic);
            }
        }
        f.world.Step(0.02f);
        bool trigger = false;
        bool collision = false;
        for (const PairEvent& e : f.world.Events()) {
            trigger = trigger || (e.trigger && e.phase == ContactPhase::Enter);
            collision = collision || (!e.trigger && e.phase == ContactPhase::Enter);
        }
        EXPECT_EQ(trigger, c.trigger) << c.a << " vs " << c.b;
        EXPECT_EQ(collision, c.collision) << c.a << " vs " << c.b;
    }
}

TEST_F(World, LandingGivesOneCollisionEnterWithUpwardNormalAndImpulse) {
    ColliderRec* ground = Ground();
    BoxBody({0, 1.5f, 0}, {1, 1, 1}, 3.0f);
    int enters = 0;
    const PairEvent* landing = nullptr;
    PairEvent copy;
    for (int i = 0; i < 100; ++i) {
        world.Step(0.02f);
        for (const PairEvent& e : world.Events()) {
            if (e.trigger || e.phase != ContactPhase::Enter) continue;
            ++enters;
            copy = e;
            landing = &copy;
        }
    }
    ASSERT_EQ(enters, 1);
    ASSERT_NE(landing, nullptr);
    // The ground was made first, so it is side a and the normal points from the box down at it.
    EXPECT_EQ(landing->a, ground);
    ASSERT_FALSE(landing->contacts.empty());
    EXPECT_NEAR(landing->contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_LT(landing->velocityB.y, -3.0f);
    EXPECT_GT(-landing->impulseOnA.y, 3.0f * 3.0f);  // stops at least the impact speed of the 3 kg box
}

// A body of several colliders: queries, contacts and the layer matrix work per collider, not per body.
TEST_F(World, CollidersOfOneBodyKeepTheirOwnLayers) {
    Ground();
    world.IgnoreLayerCollision(9, 0);
    BodyRec* b = Body({0, 1, 0});
    ColliderSettings solid;
    solid.layer = 3;
    ColliderSettings ghost;
    ghost.layer = 9;
    ColliderRec* left = AddBox(b, {1, 1, 1}, solid, {-1, 0, 0});
    ColliderRec* right = AddBox(b, {1, 1, 1}, ghost, {1, 0, 0});
    const auto hitRight = world.Raycast({1, 5, 0}, {0, -1, 0}, 10.0f, 1u << 9, false);
    ASSERT_TRUE(hitRight.has_value());
    EXPECT_EQ(hitRight->collider, right);
    EXPECT_EQ(world.ColliderBody(hitRight->collider), b);
    EXPECT_FALSE(world.Raycast({1, 5, 0}, {0, -1, 0}, 10.0f, 1u << 3, false).has_value());
    bool leftTouched = false;
    bool rightTouched = false;
    for (int i = 0; i < 60; ++i) {
        world.Step(0.02f);
        for (const PairEvent& e : world.Events()) {
            leftTouched = leftTouched || e.a == left || e.b == left;
            rightTouched = rightTouched || e.a == right || e.b == right;
        }
    }
    EXPECT_TRUE(leftTouched);
    EXPECT_FALSE(rightTouched);
    // Only the left box holds the body up, so it tips toward the right.
    EXPECT_LT(world.GetPose(b).rotation.EulerAngles().z, 359.0f);
    EXPECT_GT(world.GetPose(b).rotation.EulerAngles().z, 180.0f);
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
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 5.0f, 0xffffffffu, false).size(), 1u);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.0f, 0xffffffffu, false).has_value());
}

TEST_F(World, QueriesSeeCollidersOnBodiesAndSpheres) {
    BodyRec* b = BoxBody({0, 0, 10}, {2, 2, 2});
    const auto hit = world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 50.0f, 0xffffffffu, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 8.5f, 0.02f);
    EXPECT_EQ(world.ColliderBody(hit->collider), b);
    EXPECT_EQ(world.OverlapSphere({0, 0, 8}, 1.5f, 0xffffffffu, false).size(), 1u);
    EXPECT_TRUE(world.OverlapSphere({0, 0, 8}, 0.9f, 0xffffffffu, false).empty());
    EXPECT_TRUE(world.OverlapSphere({0, 0, 8}, 1.5f, 1u << 4, false).empty());
}

float SlideSpeedAfter(float frictionA, PhysicMaterialCombine modeA, float frictionB,
                      PhysicMaterialCombine modeB, float seconds) {
    WorldFixture f;
    auto groundMaterial = std::make_shared<PhysicMaterial>();
    groundMaterial->dynamicFriction = groundMaterial->staticFriction = frictionA;
    groundMaterial->frictionCombine = modeA;
    auto boxMaterial = std::make_shared<PhysicMaterial>();
    boxMaterial->dynamicFriction = boxMaterial->staticFriction = frictionB;
    boxMaterial->frictionCombine = modeB;
    ColliderSettings g;
    g.material = groundMaterial;
    f.Ground(g);
    ColliderSettings s;
    s.material = boxMaterial;
    BodyRec* box = f.BoxBody({0, 0.5f, 0}, {1, 1, 1}, 1.0f, s);
    f.world.SetAngularDrag(box, 0.0f);
    f.Steps(10);
    f.world.SetVelocity(box, {10, 0, 0});
    f.Steps(static_cast<int>(seconds / 0.02f + 0.5f));
    return f.world.Velocity(box).x;
}

TEST(WorldFriction, CombineModesSetTheSlidingDeceleration) {
    using M = PhysicMaterialCombine;
    struct Case {
        float a;
        M modeA;
        float b;
        M modeB;
        float combined;
    };
    const Case cases[] = {
        {0.2f, M::Average, 0.6f, M::Average, 0.4f}, {0.2f, M::Minimum, 0.6f, M::Average, 0.2f},
        {0.2f, M::Average, 0.6f, M::Maximum, 0.6f}, {0.5f, M::Multiply, 0.6f, M::Average, 0.3f},
        {0.2f, M::Minimum, 0.6f, M::Maximum, 0.6f}, {0.5f, M::Multiply, 0.1f, M::Minimum, 0.05f},
        {0.0f, M::Average, 0.0f, M::Average, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CombinePhysicValues(c.a, c.modeA, c.b, c.modeB), c.combined, 1e-6f);
        const float v = SlideSpeedAfter(c.a, c.modeA, c.b, c.modeB, 0.5f);
        EXPECT_NEAR(v, 10.0f - c.combined * 9.81f * 0.5f, 0.15f) << c.a << " " << c.b;
    }
}

TEST(WorldContactModification, ZeroFrictionKeepsASlidingBoxAtSpeedFromEitherSide) {
    for (bool bodyFirst : {true, false}) {
        WorldFixture f;
        ColliderRec* ground = nullptr;
        BodyRec* box = nullptr;
        ColliderRec* boxCollider = nullptr;
        ColliderSettings modifiable;
        modifiable.hasModifiableContacts = true;
        if (bodyFirst) {
            box = f.Body({0, 0.5f, 0});
            boxCollider = f.AddBox(box, {1, 1, 1}, modifiable);
            ground = f.Ground();
        } else {
            ground = f.Ground();
            box = f.Body({0, 0.5f, 0});
            boxCollider = f.AddBox(box, {1, 1, 1}, modifiable);
        }
        int calls = 0;
        bool thisFirst = true;
        bool normalsUp = true;
        f.world.AddContactModifier(box, [&](ModifiableContactPair& pair) {
            ++calls;
            thisFirst = thisFirst && pair.thisColliderUser == f.world.ColliderUser(boxCollider) &&
                        pair.otherColliderUser == f.world.ColliderUser(ground);
            for (int i = 0; i < pair.contactCount(); ++i) {
                normalsUp = normalsUp && pair.GetNormal(i).y > 0.99f;
                pair.SetDynamicFriction(i, 0.0f);
                pair.SetStaticFriction(i, 0.0f);
            }
        });
        f.Steps(10);
        f.world.SetVelocity(box, {6, 0, 0});
        f.world.SetAngularDrag(box, 0.0f);
        f.Steps(50);
        EXPECT_GT(calls, 40);
        EXPECT_TRUE(thisFirst) << bodyFirst;
        EXPECT_TRUE(normalsUp) << bodyFirst;
        EXPECT_NEAR(f.world.Velocity(box).x, 6.0f, 0.01f) << bodyFirst;
    }
}

TEST(WorldContactModification, IgnoredContactsLetTheBodyFallThrough) {
    WorldFixture f;
    f.Ground();
    ColliderSettings modifiable;
    modifiable.hasModifiableContacts = true;
    BodyRec* box = f.Body({0, 0.5f, 0});
    f.AddBox(box, {1, 1, 1}, modifiable);
    f.world.AddContactModifier(box, [](ModifiableContactPair& pair) {
        for (int i = 0; i < pair.contactCount(); ++i)
            pair.IgnoreContact(i);
    });
    f.Steps(25);
    EXPECT_LT(f.world.GetPose(box).position.y, 0.0f);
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
        x += 2.0f * 0.02f;
        world.MovePosition(pusher, {x, 0.5f, 0});
        world.Step(0.02f);
    }
    EXPECT_NEAR(world.GetPose(pusher).position.x, 4.0f, 1e-4f);
    EXPECT_GT(world.GetPose(crate).position.x, 4.8f);
    EXPECT_NEAR(world.GetPose(pusher).position.y, 0.5f, 1e-5f);  // gravity and contacts leave it alone
}

TEST_F(World, KinematicSwitchAtRunTimeStopsAndReleasesTheBody) {
    BodyRec* b = BoxBody({0, 10, 0});
    Steps(10);
    world.SetKinematic(b, true);
    const float y = world.GetPose(b).position.y;
    Steps(20);
    EXPECT_EQ(world.GetPose(b).position.y, y);
    world.SetKinematic(b, false);
    Steps(20);
    EXPECT_LT(world.GetPose(b).position.y, y - 0.5f);
}

TEST_F(World, NonFiniteInputIsRefusedWithTheObjectsName) {
    BodyRec* b = BoxBody({0, 2, 0});
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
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
        ASSERT_TRUE(std::isfinite(p.position.x + p.position.y + p.position.z + p.rotation.x + p.rotation.y +
                                  p.rotation.z + p.rotation.w))
            << i;
        ASSERT_TRUE(std::isfinite(world.Velocity(b).SqrMagnitude()));
    }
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
    EXPECT_FALSE(world.ColliderBounds(c, lo, hi));
    Steps(2);
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
    mesh->indices = {0, 1, 2};
    shape.mesh = mesh;
    world.SetColliderShape(c, shape);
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
    world.IgnoreLayerCollision(3, 9);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 3));
    Steps(20);
    EXPECT_LT(world.GetPose(b).position.y, 0.0f);
}

// Float bits of every pose folded into one number: any change to the simulation changes it.
std::uint64_t HashPoses(const PhysicsWorld& w, const std::vector<BodyRec*>& bodies) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (BodyRec* b : bodies) {
        const Pose p = w.GetPose(b);
        for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z,
                        p.rotation.w}) {
            mix(f);
        }
    }
    return h;
}

std::uint64_t RunGoldenScene() {
    WorldFixture f;
    f.Ground();
    std::vector<BodyRec*> bodies;
    for (int i = 0; i < 24; ++i) {
        const float x = static_cast<float>(i % 6) * 1.3f - 3.0f;
        const float z = static_cast<float>(i / 6) * 1.3f - 2.0f;
        BodyRec* b = f.BoxBody({x, 1.0f + static_cast<float>(i % 3), z}, {0.8f, 0.6f, 1.0f}, 1.0f + 0.1f * i);
        f.world.SetPose(b, {f.world.GetPose(b).position, Quaternion::Euler(10.0f * i, 7.0f * i, 3.0f * i)});
        bodies.push_back(b);
    }
    BodyRec* previous = nullptr;
    for (int i = 0; i < 6; ++i) {  // a hanging chain
        BodyRec* link = f.Body({6.0f, 8.0f - i * 0.6f, 0.0f});
        f.AddSphere(link, 0.25f);
        JointDesc d;
        d.frameOnBody = {{0, 0.3f, 0}, Quaternion::identity()};
        d.frameOnConnected = previous ? Pose{{0, -0.3f, 0}, Quaternion::identity()}
                                      : Pose{{6.0f, 8.3f, 0.0f}, Quaternion::identity()};
        for (auto& m : d.linear)
            m = ConfigurableJointMotion::Locked;
        d.angular[0] = ConfigurableJointMotion::Limited;
        d.lowAngularXLimit.limit = -45;
        d.highAngularXLimit.limit = 45;
        f.world.CreateJoint(link, previous, d);
        bodies.push_back(link);
        previous = link;
    }
    f.world.AddForce(previous, {40, 0, 10}, ForceMode::Impulse);
    f.Steps(500);
    return HashPoses(f.world, bodies);
}

TEST(WorldGolden, FixedSceneAlwaysEndsInTheSameState) {
    const std::uint64_t first = RunGoldenScene();
    EXPECT_EQ(first, RunGoldenScene());
    EXPECT_EQ(first, 13097029600247926188ull)
        << "the simulation changed; update the golden value only on purpose";
}

}  // namespace
}  // namespace engine
