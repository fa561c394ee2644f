/*
 * Runs small physics worlds step by step and checks what each step reports and where the bodies
 * end up. The event tests read the world's pair events after a Step and add them up over many
 * steps, which works because the list holds one step's events and does not pile up. Later tests
 * measure speed instead, to check how friction values combine and what contact modifiers can
 * change. The last part folds the final poses of a fixed scene into a hash and compares it with a
 * stored value. Tests with several cases build a new world for each, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "tests/engine/physics/world_fixture.h"

namespace engine {
namespace {

using testing::WorldFixture;

// The world is a base class here, so tests use its helpers unqualified, and gtest makes a new
// object, hence a new world, for each TEST_F.
class WorldContacts : public ::testing::Test, public WorldFixture {};

// Both phase and trigger flag must match, so trigger overlaps and solid contacts are counted
// apart. It sees the latest step alone; a total over time needs a call after each Step.
int CountEvents(const PhysicsWorld& w, ContactPhase phase, bool trigger) {
    int n = 0;
    for (const PairEvent& e : w.Events())
        n += (e.phase == phase && e.trigger == trigger) ? 1 : 0;
    return n;
}

TEST_F(WorldContacts, BodyPassingThroughTriggerEntersOnceAndExitsOnce) {
    ColliderSettings trigger;
    trigger.isTrigger = true;
    StaticBox({0, 0, 5}, {2, 2, 2}, trigger);
    // Without gravity the sphere keeps to a straight line along z and cannot drop out from under
    // the box.
    world.SetGravity(Vector3::zero());
    BodyRec* b = Body({0, 0, 0});
    AddSphere(b, 0.25f);
    world.SetVelocity(b, {0, 0, 5});
    int enters = 0, exits = 0, stays = 0, collisions = 0;
    // The sphere moves 5 * 0.02 = 0.1 a step. The box spans z 4 to 6, so with radius 0.25 they
    // overlap from about 3.75 to 6.25, some 25 steps. The 150 steps carry the sphere to z = 15,
    // well past the exit.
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

// A crate at rest falls asleep and its contact goes quiet without ending; pushed, it reports again, and
// thrown off, its contact ends once.
TEST_F(WorldContacts, SleepingContactsGoQuietAndEndWhenParted) {
    Ground();
    BodyRec* crate = BoxBody({0, 0.5f, 0});
    // Waits at most 4 simulated seconds and stops at the first sleeping step; the assert below
    // keeps the quiet phase from being measured on a crate that is still awake.
    for (int i = 0; i < 200 && !world.IsSleeping(crate); ++i)
        world.Step(0.02f);
    ASSERT_TRUE(world.IsSleeping(crate));
    int stays = 0, exits = 0;
    for (int i = 0; i < 20; ++i) {
        world.Step(0.02f);
        stays += CountEvents(world, ContactPhase::Stay, false);
        exits += CountEvents(world, ContactPhase::Exit, false);
    }
    EXPECT_EQ(stays, 0) << "sleeping pairs report nothing";
    EXPECT_EQ(exits, 0) << "and do not end";

    // The push is sideways, so the crate wakes but stays on the ground: a Stay has to come back,
    // and an Enter would mean the pair had been dropped during sleep.
    world.AddForce(crate, {0, 0, 2}, ForceMode::VelocityChange);
    world.Step(0.02f);
    EXPECT_GE(CountEvents(world, ContactPhase::Stay, false), 1);
    EXPECT_EQ(CountEvents(world, ContactPhase::Enter, false), 0) << "the contact went on all along";
    world.AddForce(crate, {0, 20, 0}, ForceMode::VelocityChange);
    exits = 0;
    // At 20 m/s upward the crate is nearly 4 m up after these 0.2 s, so it cannot land again and
    // blur the count with a second contact.
    for (int i = 0; i < 10; ++i) {
        world.Step(0.02f);
        exits += CountEvents(world, ContactPhase::Exit, false);
    }
    EXPECT_EQ(exits, 1);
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
    // The last two columns are the Enter events expected. A trigger against a plain static
    // collider stays silent when the trigger is static too, but reports when it belongs to a
    // kinematic body. Two kinematic bodies give no collision, yet do report once one of them is a
    // trigger.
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
                // BoxBody makes a dynamic body, so the kind has to be set before the step below
                // for the pair to be judged by it.
                f.world.SetKinematic(b, k != Dynamic);
            }
        }
        // One step is enough, since the boxes overlap from the start and the Enter is due at once.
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

// A wheel's trigger sphere inside the frame it is joined to: the joint keeps the two apart, triggers and
// all, unless it lets them collide; the trigger still reports the ground.
TEST(WorldPairRules, TriggersOfJoinedBodiesMeetOnlyWhenTheJointLetsThemCollide) {
    for (const bool enableCollision : {false, true}) {
        WorldFixture f;
        ColliderRec* ground = f.Ground();
        f.world.SetGravity(Vector3::zero());
        // The frame spans y 0.4 to 0.8 and z -1 to 1. The tyre, centred at y 0.4, z 0.8 with
        // radius 0.45, reaches into the frame and 0.05 below the ground's top, so both overlaps
        // exist before the first step.
        BodyRec* frame = f.BoxBody({0, 0.6f, 0}, {1, 0.4f, 2});
        BodyRec* wheel = f.Body({0, 0.4f, 0.8f});
        ColliderSettings trigger;
        trigger.isTrigger = true;
        ColliderRec* tyre = f.AddSphere(wheel, 0.45f, trigger);
        JointDesc d;
        // In the frame's space this is the wheel's centre: 0.6 - 0.2 = 0.4 in y and 0.8 in z. The
        // joint therefore starts without any stretch to correct.
        d.frameOnConnected = {{0, -0.2f, 0.8f}, Quaternion::identity()};
        for (auto& m : d.linear)
            m = ConfigurableJointMotion::Locked;
        d.enableCollision = enableCollision;
        f.world.CreateJoint(wheel, frame, d);
        bool withFrame = false;
        bool withGround = false;
        for (int i = 0; i < 5; ++i) {
            f.world.Step(0.02f);
            for (const PairEvent& e : f.world.Events()) {
                // The tyre may be on either side of an event, so both are checked. With three
                // colliders in the world, whatever is not the ground must be the frame.
                if (!e.trigger || (e.a != tyre && e.b != tyre)) continue;
                const ColliderRec* other = e.a == tyre ? e.b : e.a;
                (other == ground ? withGround : withFrame) = true;
            }
        }
        EXPECT_EQ(withFrame, enableCollision);
        EXPECT_TRUE(withGround);
    }
}

TEST_F(WorldContacts, LandingGivesOneCollisionEnterWithUpwardNormalAndImpulse) {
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
            // The event is copied because the next Step refills the list; a pointer into it would
            // not outlast the loop.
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
    // The box's underside starts 1 m up, so it lands at about sqrt(2 * 9.81) = 4.4 m/s. The event
    // has to carry this speed of impact, not the near-zero speed after it.
    EXPECT_LT(landing->velocityB.y, -3.0f);
    // The ground is pushed down, so its impulse is negative in y and the sign is turned. Stopping
    // 3 kg from 4.4 m/s takes about 13, comfortably over the 9 asked for.
    EXPECT_GT(-landing->impulseOnA.y, 3.0f * 3.0f);  // stops at least the impact speed of the 3 kg box
}

// A body of several colliders: queries, contacts and the layer matrix work per collider, not per body.
TEST_F(WorldContacts, CollidersOfOneBodyKeepTheirOwnLayers) {
    Ground();
    world.IgnoreLayerCollision(9, 0);
    BodyRec* b = Body({0, 1, 0});
    ColliderSettings solid;
    solid.layer = 3;
    ColliderSettings ghost;
    ghost.layer = 9;
    ColliderRec* left = AddBox(b, {1, 1, 1}, solid, {-1, 0, 0});
    ColliderRec* right = AddBox(b, {1, 1, 1}, ghost, {1, 0, 0});
    // At x = 1 the ray passes through the right box alone. The layer 9 mask finds it and the layer
    // 3 mask below does not, though the same body also has a collider on layer 3.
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

// Returns the x speed left after a box launched at 10 m/s has slid for the given time. Static and
// dynamic friction are set equal on each material, so the result does not depend on which of them
// applies.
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
    // Lets the box settle on the ground first, so that friction acts from the launch on.
    f.Steps(10);
    f.world.SetVelocity(box, {10, 0, 0});
    // Adding 0.5 rounds to the nearest step; a quotient just under 25 would otherwise be cut to
    // 24.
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
    // Where the modes differ, the rows fix which one wins: Minimum over Average, Maximum over
    // Average and Minimum, Multiply over Average and Minimum. For 0.5 Multiply against 0.1 Minimum
    // the result is 0.5 * 0.1 = 0.05, not 0.1.
    const Case cases[] = {
        {0.2f, M::Average, 0.6f, M::Average, 0.4f}, {0.2f, M::Minimum, 0.6f, M::Average, 0.2f},
        {0.2f, M::Average, 0.6f, M::Maximum, 0.6f}, {0.5f, M::Multiply, 0.6f, M::Average, 0.3f},
        {0.2f, M::Minimum, 0.6f, M::Maximum, 0.6f}, {0.5f, M::Multiply, 0.1f, M::Minimum, 0.05f},
        {0.0f, M::Average, 0.0f, M::Average, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CombinePhysicValues(c.a, c.modeA, c.b, c.modeB), c.combined, 1e-6f);
        const float v = SlideSpeedAfter(c.a, c.modeA, c.b, c.modeB, 0.5f);
        // Sliding friction slows the box by friction times gravity, whatever its mass: 0.4 gives
        // 10 - 0.4 * 9.81 * 0.5, about 8.04 m/s.
        EXPECT_NEAR(v, 10.0f - c.combined * 9.81f * 0.5f, 0.15f) << c.a << " " << c.b;
    }
}

TEST(WorldContactModification, ZeroFrictionKeepsASlidingBoxAtSpeedFromEitherSide) {
    // Creation order can decide which side of a pair a collider is on, so both orders run. Either
    // way the modifier must see the box as "this" and the normal pointing up, toward the box.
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
            // The flags are only ever and-ed, so a single wrong call leaves them false to the end.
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
        // Over this one second a friction of just 0.001 would cost about 0.01 m/s, so the
        // tolerance leaves no room for friction that was merely reduced.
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
    // Half a second of free fall is about 1.2 m, taking the centre from 0.5 to roughly -0.7; a box
    // still held by the ground would stay at 0.5.
    f.Steps(25);
    EXPECT_LT(f.world.GetPose(box).position.y, 0.0f);
}

// Float bits of every pose folded into one number: any change to the simulation changes it.
std::uint64_t HashPoses(const PhysicsWorld& w, const std::vector<BodyRec*>& bodies) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        std::uint32_t bits;
        // Copying the raw bits makes the hash stricter than comparing floats: 0.0 and -0.0 are
        // equal but hash differently.
        std::memcpy(&bits, &f, sizeof bits);
        // Each value is mixed into the result so far, so the order of bodies and fields counts
        // too. The unsigned product wraps round by definition.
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

// Everything here feeds the stored hash: creation order, masses, positions and step count.
// Changing any of it calls for a new golden value.
std::uint64_t RunGoldenScene() {
    WorldFixture f;
    f.Ground();
    std::vector<BodyRec*> bodies;
    for (int i = 0; i < 24; ++i) {
        // Six columns by four rows, at three heights. Box 7 is in column 1, row 1: x = -1.7, z =
        // -0.7, y = 2.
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
        // Links hang 0.6 apart, so 0.3 above one is 0.3 below the one before. The first link has
        // no partner, and its anchor is given in world space: 8.0 + 0.3 = 8.3.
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
    // After the loop this is the lowest link, so the impulse sets the whole chain swinging.
    f.world.AddForce(previous, {40, 0, 10}, ForceMode::Impulse);
    f.Steps(500);
    return HashPoses(f.world, bodies);
}

TEST(WorldGolden, FixedSceneAlwaysEndsInTheSameState) {
    const std::uint64_t first = RunGoldenScene();
    // A second run in the same process catches results that depend on leftover state; the stored
    // number catches a change between builds, including one in float rounding alone.
    EXPECT_EQ(first, RunGoldenScene());
    EXPECT_EQ(first, 14768303482534901046ull)
        << "the simulation changed; update the golden value only on purpose";
}

}  // namespace
}  // namespace engine
