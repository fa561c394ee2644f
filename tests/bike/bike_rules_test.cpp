// The bike's rules outside plain driving: contact modification, rider hits, death, holding still, the
// vertical plane without a level path, water, and the one-shot jump.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bike/wheel.h"
#include "core/dev/dev_mode.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact_modification.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;
using engine::Quaternion;
using engine::Vector3;

// Builds a pair with one contact point. Friction and bounciness start above zero so that a test
// can tell a contact that was zeroed from one left alone.
engine::ModifiableContactPair Pair(std::uint64_t self, std::uint64_t other, float separation) {
    engine::ModifiableContactPair pair;
    pair.colliderInstanceID = self;
    pair.otherColliderInstanceID = other;
    engine::ModifiableContactPair::Point p;
    p.separation = separation;
    p.dynamicFriction = p.staticFriction = 0.6f;
    p.bounciness = 0.5f;
    pair.points().push_back(p);
    return pair;
}

// Gives the collider whose instance id stands for the rider in a contact pair.
engine::Collider& RiderHead(BikeController& bike) {
    engine::Transform* head = bike.transform().Find("Rider/ColliderParent/Head");
    return *head->gameObject().GetComponent<engine::SphereCollider>();
}

TEST(ContactModification, RiderBodyContactsSlideWhicheverWayThePairComes) {
    BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 50, 0});
    const std::uint64_t head = RiderHead(bike).InstanceId();
    const std::uint64_t ground = 12345;
    struct Case {
        std::uint64_t self, other;
        float separation;
        bool touched, ignored;
    };
    for (const Case& c : std::vector<Case>{{head, ground, -0.01f, true, false},
                                           {ground, head, -0.01f, true, false},
                                           {head, ground, 0.02f, true, true},
                                           {ground, 777, -0.01f, false, false}}) {
        engine::ModifiableContactPair pair = Pair(c.self, c.other, c.separation);
        bike.ModificationEvent(pair);
        const auto& p = pair.points()[0];
        EXPECT_EQ(p.dynamicFriction == 0.0f && p.staticFriction == 0.0f && p.bounciness == 0.0f, c.touched);
        EXPECT_EQ(p.ignored, c.ignored);
    }
    // Done after the loop, because the cases above need a living rider.
    bike.SetBikeExploded();
    engine::ModifiableContactPair afterDeath = Pair(head, ground, -0.01f);
    bike.ModificationEvent(afterDeath);
    EXPECT_EQ(afterDeath.points()[0].dynamicFriction, 0.6f) << "a dead rider's body collides normally";
}

TEST(ContactModification, WheelContactsAreFrictionlessAndCappedWhicheverWayThePairComes) {
    BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 50, 0});
    f.Frames(1);
    Wheel& front = *bike.Wheels[0];
    const std::uint64_t tyre = front.GetComponent<engine::SphereCollider>()->InstanceId();
    // The other id, 9, only has to differ from the tyre's. The impulse cap must be the wheel's own
    // value in both orders.
    for (auto [self, other] : {std::pair<std::uint64_t, std::uint64_t>{tyre, 9}, {9, tyre}}) {
        engine::ModifiableContactPair pair = Pair(self, other, -0.01f);
        front.ModificationEvent(pair);
        EXPECT_EQ(pair.points()[0].dynamicFriction, 0.0f);
        EXPECT_EQ(pair.points()[0].maxImpulse, front.MaxImpulseee);
    }
    engine::ModifiableContactPair unrelated = Pair(8, 9, -0.01f);
    front.ModificationEvent(unrelated);
    EXPECT_EQ(unrelated.points()[0].dynamicFriction, 0.6f);
}

// Each case changes only the height of the part and the layer of the wall. At 1.7 or 0.2 above the
// bike's position a solid hit kills, at 0.5 below it does not, and on layers 8 and 11 even the
// high hit is harmless.
TEST(RiderHits, OnlySolidCollidersAboveTheBikeAndOffTheBikeLayersKill) {
    struct Case {
        Vector3 partOffset;  // from the bike, bike upright
        int otherLayer;
        bool dies;
    };
    for (const Case& c : std::vector<Case>{{{0, 1.7f, 0}, 0, true},
                                           {{0, 0.2f, 1.0f}, 0, true},
                                           {{0, -0.5f, 0}, 0, false},
                                           {{0, 1.7f, 0}, 8, false},
                                           {{0, 1.7f, 0}, 11, false}}) {
        // A new fixture for each case, since a death would carry over into the next one.
        BikeFixture f(false);
        BikeController& bike = f.Spawn({0, 50, 0});
        int died = 0;
        auto sub = bike.OnPlayerDied.SubscribeScoped([&] { ++died; });
        engine::SceneObject& part = engine::CreateObject("Part");
        part.transform().SetPosition(bike.Position() + c.partOffset);
        engine::SceneObject& wall = engine::CreateObject("Wall");
        wall.SetLayer(c.otherLayer);
        engine::Collider& other = wall.AddComponent<engine::BoxCollider>();
        bike.SetBodyCollision(part, other);
        // The same hit again on purpose: the event and the run's count must both stay at one.
        bike.SetBodyCollision(part, other);
        EXPECT_EQ(died, c.dies ? 1 : 0) << "offset y " << c.partOffset.y << " layer " << c.otherLayer;
        EXPECT_EQ(bike.IsAlive(), !c.dies);
        EXPECT_EQ(f.run.deaths, c.dies ? 1 : 0) << "the run hears of each death once";
    }
}

TEST(Death, LandingOnTheRidersHeadKills) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 3.0f, 20});
    int died = 0;
    auto sub = bike.OnPlayerDied.SubscribeScoped([&] { ++died; });
    f.StartRun();
    // Upside down in the bike's own plane, as halfway through a flip.
    bike.transform().SetRotation(Quaternion::AngleAxis(180.0f, Vector3::right()));
    // 60 frames of 0.02 s are 1.2 s, in which the bike has to drop and land on the rider.
    f.Frames(60);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(bike.IsAlive());
    EXPECT_EQ(f.run.deaths, 1);
}

TEST(Death, FreesTheBodyAndStopsTheDrive) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 0.02f, 0});
    f.Frames(5);
    f.HoldGas();
    f.Frames(50);
    const float speed = bike.GetPlayerCurrentSpeed();
    bike.SetWeelCollisionOnDeadlyStuff();
    EXPECT_FALSE(bike.IsAlive());
    EXPECT_FALSE(bike.IsEnabled());
    EXPECT_EQ(bike.Rigidbody()->Constraints(), engine::RigidbodyConstraints::None);
    // The gas is still held here, so a lower speed a second later shows that death cut the drive
    // and not the controls.
    f.Frames(50);
    EXPECT_LT(bike.GetPlayerCurrentSpeed(), speed) << "no drive after death";
    EXPECT_EQ(bike.Wheels[0]->transform().Parent(), nullptr) << "the wheels break off";
}

// A run cannot go on for ever under a level: falling well below its lowest ground is a death.
TEST(Death, FallingFiftyMetresBelowTheLowestGroundKills) {
    // With the lowest ground at -4 the limit lies at -54. The bike starts at -40, above it, and
    // has to fall past it during the run. Without a lowest ground the same fall goes on and the
    // bike stays alive.
    for (const bool underALevel : {true, false}) {
        BikeFixture f(false);
        if (underALevel) f.run.lowestGround = -4.0f;
        BikeController& bike = f.Spawn({0, -40, 0});
        f.StartRun();
        f.Frames(150);
        // Below -60 means past the limit in both cases, so the survivor did not live merely by
        // falling too short.
        EXPECT_LT(bike.Position().y, -60.0f);
        EXPECT_EQ(f.run.deaths, underALevel ? 1 : 0);
        EXPECT_EQ(bike.IsAlive(), !underALevel);
    }
}

// The ground ends a little after the goal: there the bike comes to a stop whatever the controls say.
TEST(Goal, AfterTheGoalTheBikeStops) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 0.02f, 0});
    f.Frames(5);
    f.HoldGas();
    f.Frames(200);
    engine::SceneObject& goal = engine::CreateObject("Goal");
    goal.SetTag("goal");
    engine::BoxCollider& trigger = goal.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    ASSERT_GT(bike.GetPlayerCurrentSpeed(), 10.0f);
    const float at = bike.Position().z;
    // The trigger is handed over directly, so it does not matter where the goal object stands. The
    // second call checks that the goal counts once.
    bike.OnTriggerEnter(trigger);
    bike.OnTriggerEnter(trigger);
    EXPECT_EQ(f.run.goals, 1);
    // The gas stays held during these 2 s, so it is the goal that stops the bike.
    f.Frames(100);
    EXPECT_LT(bike.GetPlayerCurrentSpeed(), 0.1f);
    EXPECT_LT(bike.Position().z - at, 20.0f) << "stopped on the ground that runs on past the goal";
    EXPECT_TRUE(bike.IsAlive());
}

TEST(Hold, BeforeTheRunTheBikeSettlesOnItsWheelsThenFreezesAllButVertically) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 0.3f, 0});
    f.Frames(100);
    ASSERT_FALSE(f.run.started);
    EXPECT_TRUE(bike.AreWheelHoldPositionsSet());
    // 122 is 4 less than the 126 expected in the countdown test, where the bike is frozen
    // altogether; here it may still move up and down.
    EXPECT_EQ(static_cast<int>(bike.Rigidbody()->Constraints()), 122);
    EXPECT_NEAR(bike.Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(bike.Position().z, 0.0f, 1e-4f);
    f.StartRun();
    f.Frames(1);
    EXPECT_FALSE(bike.AreWheelHoldPositionsSet());
    EXPECT_EQ(bike.Rigidbody()->Constraints(), engine::RigidbodyConstraints::None);
}

TEST(Jump, TheBikeTakesTheRequestOnceAndOnlyOnTheGround) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 0.3f, 0});
    f.Frames(60);
    f.StartRun();
    const float restingY = bike.Position().y;
    f.run.controls.jump = true;
    // One frame is enough for the physics step to take the request: the control is cleared and the
    // bike shows the press for that step alone.
    f.Frames(1);
    EXPECT_FALSE(f.run.controls.jump) << "taken by the next physics step";
    EXPECT_TRUE(bike.IsPressingJump());
    f.Frames(1);
    EXPECT_FALSE(bike.IsPressingJump()) << "a one-shot";
    float highest = restingY;
    // Follows the height for 0.8 s and keeps the highest value, so the test does not depend on
    // when the jump peaks.
    for (int i = 0; i < 40; ++i) {
        f.Frames(1);
        highest = std::max(highest, bike.Position().y);
    }
    EXPECT_GT(highest, restingY + 0.3f);
}

// The recorder samples every second step; the held jump is what it reads, so no jump falls between two
// samples, whichever step the jump lands on.
TEST(Jump, TheHeldJumpLastsTwoStepsAtLeastAndWhileTheControlIsHeld) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 0.3f, 0});
    f.Frames(60);
    f.StartRun();
    // Both ways of sampling every second step are tried: phase 0 looks at steps 0, 2 and 4, phase
    // 1 at steps 1, 3 and 5. A jump held for the first step alone would be missed in phase 1.
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        int seen = 0;
        for (int tap = 0; tap < 10; ++tap) {
            f.run.controls.jump = true;  // a tap: the control is already up again
            bool sampled = false;
            for (int step = 0; step < 6; ++step) {
                f.Frames(1);
                if ((step + phase) % 2 == 0) sampled = sampled || bike.IsJumpHeld();
            }
            seen += sampled ? 1 : 0;
        }
        EXPECT_EQ(seen, 10);
    }
    f.run.controls.jump = true;
    f.run.controls.jumpHeld = true;
    f.Frames(8);
    EXPECT_TRUE(bike.IsJumpHeld()) << "held as long as the control";
    EXPECT_FALSE(bike.IsPressingJump()) << "the step that took it is long gone";
    f.run.controls.jumpHeld = false;
    f.Frames(1);
    EXPECT_FALSE(bike.IsJumpHeld());
}

TEST(Hold, ACountdownThatAsksForStillnessFreezesAtOnce) {
    BikeFixture f;
    f.run.holdAbsolutelyStill = true;
    BikeController& bike = f.Spawn({0, 1.5f, 0});
    // Three frames are only 0.06 s, too short to land from 1.5 m, so the hold cannot have waited
    // for the wheels to touch down.
    f.Frames(3);
    EXPECT_TRUE(bike.AreWheelHoldPositionsSet());
    EXPECT_EQ(static_cast<int>(bike.Rigidbody()->Constraints()), 126);
    EXPECT_NEAR(bike.Position().y, 1.5f, 0.05f) << "frozen in the air where it stood";
}

TEST(NoLevelPath, TheBikeStaysInThePlaneOfItsSpawnHeading) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 0.02f, 0}, Quaternion::Euler(0, 30, 0));
    f.Frames(5);
    f.HoldGas();
    f.Frames(200);
    const Vector3 p = bike.Position();
    const Vector3 heading = Quaternion::Euler(0, 30, 0) * Vector3::forward();
    // The heading is (0.5, 0, 0.87) and this is the level direction square to it, (0.87, 0, -0.5).
    // The bike starts above the origin, so its position along this vector is directly its drift
    // out of the plane.
    const Vector3 across = Vector3::Cross(Vector3::up(), heading);
    EXPECT_GT(Vector3::Dot(p, heading), 30.0f);
    EXPECT_NEAR(Vector3::Dot(p, across), 0.0f, 0.05f);
    EXPECT_NEAR(bike.transform().EulerAngles().y, 30.0f, 0.5f);
    EXPECT_NEAR(bike.YRotation(), 30.0f, 1e-3f);
}

TEST(Water, CapsTheSpeedAtItsShareOfTheTopSpeed) {
    BikeFixture f;
    BikeController& bike = f.Spawn(engine::Find("WaterSpawn")->transform().Position());
    f.Frames(5);
    f.HoldGas();
    float onWater = 0.0f;
    // Speed is sampled only between z 485 and 508, and the 300 frames end the loop if the bike
    // gets stuck. If it never reaches the water, onWater stays 0 and the lower bound fails.
    for (int i = 0; i < 300 && bike.Position().z < 508.0f; ++i) {
        f.Frames(1);
        if (bike.Position().z > 485.0f) {
            EXPECT_TRUE(bike.IsOnCustomGround());
            onWater = std::max(onWater, bike.GetPlayerCurrentSpeed() * 3.6f);
        }
    }
    // The bounds leave room on both sides: with a top speed of 100 km/h the cap would be 75, and
    // the fastest sample must lie between 67.5 and 76.5.
    const float cap = 0.75f * bike.Force.MaxSpeedKMH;
    EXPECT_GT(onWater, cap * 0.9f);
    EXPECT_LT(onWater, cap * 1.02f);
}

// Keys pressed for one frame.
class KeyTaps : public engine::InputSource {
public:
    std::vector<engine::KeyCode> down;
    // Releases the keys of the previous call before pressing the new ones, so a key lasts from one
    // Pump to the next, and a key given twice running is released and pressed again. The clear()
    // gives down a known empty state after the move.
    void Pump(engine::InputState& state) override {
        for (engine::KeyCode k : released_)
            state.SetKey(k, false);
        released_ = std::move(down);
        down.clear();
        for (engine::KeyCode k : released_)
            state.SetKey(k, true);
    }

private:
    std::vector<engine::KeyCode> released_;
};

// M (goal) and N (slow motion) act only in a game started with --dev.
TEST(DevelopmentKeys, WorkOnlyWithTheDevelopmentOption) {
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "a player's game");
        DevMode::SetOn(dev);
        BikeFixture f(false);
        auto input = std::make_unique<engine::InputSubsystem>();
        // The subsystem owns the source, and the reference stays good after the move below, which
        // hands over the pointer and not the object.
        KeyTaps& keys = input->AddSource(std::make_unique<KeyTaps>());
        f.engine->AddSubsystem(std::move(input));
        BikeController& bike = f.Spawn({0, 50, 0});
        f.StartRun();
        keys.down = {engine::KeyCode::M, engine::KeyCode::N};
        // The first frame presses the keys and the second releases them, which makes the later tap
        // a new press.
        f.Frames(2);
        EXPECT_EQ(f.run.goals, dev ? 1 : 0);
        EXPECT_EQ(bike.IsGoalReached(), dev);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), dev ? 0.1f : 1.0f);
        // The second tap tells the two keys apart: N switches slow motion off again, from 0.1 back
        // to 1, while M must not count another goal.
        keys.down = {engine::KeyCode::M, engine::KeyCode::N};
        f.Frames(2);
        EXPECT_EQ(f.run.goals, dev ? 1 : 0) << "the goal is reached once";
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    }
    // The option outlives the fixture, so it is switched off for the tests that run afterwards.
    DevMode::SetOn(false);
}

}  // namespace
