// Moving platforms: carrying the bike (by a parenting zone and as moving physics ground), the fling and
// release at the end, the refusal of platforms that cannot move, the end handling once per arrival, the
// start at the run's start and the respawn.
#include <cmath>

#include "bike/bike_controller.h"
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"
#include "level/objects/platforms/moving_platform.h"
#include "level/objects/platforms/parent_bike_zone.h"
#include "tests/level/objects/object_fixture.h"

using engine::Vector3;

namespace {

// Builds the ferry that most of these tests ride. The easing is linear both ways, so a fraction of
// the period is the same fraction of the distance, and the tests derive their expected positions
// from that. A frame here is 0.02 s, so 100 frames are 2 s.
class Platforms : public ObjectFixture {
protected:
    // A deck that travels from z = 0 to z = distance along the ground, with the platform's trigger around its
    // start; a transform platform carries the bike in a parenting zone on the deck, a physics one as ground.
    MovingPlatform& Ferry(float distance, float period, bool physics = false) {
        // The trigger spans z -4 to 4 and y 0 to 2, so a bike spawned at z = 0 starts inside it,
        // while one placed at z = 60 or 150 is well clear and cannot start the ferry.
        engine::SceneObject& root = Trigger("Ferry", {0, 1, 0}, {6, 2, 8});
        engine::SceneObject& deck = Box("Deck", {0, 0.25f, 0}, {4, 0.5f, 6}, 0.0f, &root);
        if (!physics) Trigger("Zone", {0, 1.0f, 0}, {4, 1.5f, 6}, &deck).AddComponent<ParentBikeZone>();
        engine::SceneObject& end = Object("DeckEnd", {0, 0.25f, distance}, &root);
        // The fields are filled in after the component is added, so callers must make their own
        // changes before the next frame, when the platform checks its setup.
        MovingPlatform& p = root.AddComponent<MovingPlatform>();
        p.StartTransform.Reset(&deck.transform());
        p.EndTransform.Reset(&end.transform());
        p.TimePeriod = period;
        p.Easing = p.EasingBackward = engine::EaseType::Linear;
        p.ShouldUsePhysics = physics;
        deck_ = &deck;
        return p;
    }
    // The deck of the latest Ferry call, not owned. A second call overwrites it, so a test with
    // several ferries must use it before building the next.
    engine::SceneObject* deck_ = nullptr;
};

}  // namespace

TEST_F(Platforms, ATransformPlatformCarriesTheBikeAndFlingsItOnceAtTheEnd) {
    MovingPlatform& ferry = Ferry(12.0f, 2.0f);
    engine::SceneObject& fling = Object("Fling", {0, 0, 0});
    fling.transform().SetRotation(engine::Quaternion::Euler(-45, 0, 0));  // forward and up
    ferry.ForceDirectionTransform.Reset(&fling.transform());
    // At 45 degrees, 12 m/s gives about 8.5 m/s upward, which leaves room above the 5 m/s expected
    // below after a few frames of falling.
    ferry.ForceAfterFinish = 600.0f;  // 12 m/s in one step
    // The deck's top is at 0.25 + 0.25 = 0.5, so the bike spawns 0.05 above it, the same clearance
    // the other tests use above the ground.
    BikeController& bike = SpawnBike({0, 0.55f, 0});
    Frames(20);
    ParentBikeZone& zone = *deck_->GetComponentInChildren<ParentBikeZone>();
    EXPECT_EQ(zone.InsideBike.Get(), &bike) << "taken on the deck before the run";
    EXPECT_EQ(ferry.Status(), 0.0f) << "the countdown does not start it";
    StartRun();
    EXPECT_TRUE(ferry.IsAnimating()) << "the run's start starts it";
    ASSERT_TRUE(RunUntil([&] { return !ferry.IsAnimating(); }, 200));
    EXPECT_NEAR(deck_->transform().Position().z, 12.0f, 1e-3f);
    EXPECT_NEAR(bike.Position().z, 12.0f, 1.0f) << "carried along";
    // The release comes a little after the arrival, so three frames are watched and the result is
    // latched: one frame with the zone empty is enough, even if the bike were inside again in the
    // next.
    bool released = false;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        released = released || !zone.IsBikeInside();
    }
    EXPECT_TRUE(released) << "released a frame later";
    EXPECT_GT(bike.Velocity().y, 5.0f) << "flung up at the end";
    // 60 frames are 1.2 s, long enough for a single kick to be spent. A fling repeated on each
    // update would still be driving the bike upward.
    Frames(60);
    EXPECT_LT(bike.Velocity().y, 0.0f) << "flung once, now falling";
    EXPECT_FALSE(zone.IsBikeInside()) << "gone from the zone";
}

TEST_F(Platforms, APhysicsPlatformIsMovingGroundForTheWheels) {
    MovingPlatform& ferry = Ferry(20.0f, 4.0f, true);
    BikeController& bike = SpawnBike({0, 0.55f, 0});
    Frames(5);
    engine::Rigidbody* body = ferry.Body(0);
    // Must be an assertion that stops the test, because the body is dereferenced further down.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(deck_->layer(), MovingPlatform::PhysicsMovingPlatformLayer);
    StartRun();
    Frames(100);  // 2 s: half way
    // 20 m in 4 s is 5 m/s, so after 2 s the deck is at 10 m. The body must report that same
    // speed, not just be at the right place.
    EXPECT_NEAR(deck_->transform().Position().z, 10.0f, 0.5f);
    EXPECT_NEAR(body->Velocity().z, 5.0f, 0.3f);
    EXPECT_TRUE(bike.IsOnMovingPhysicsPlatform());
    EXPECT_NEAR(bike.Position().z, deck_->transform().Position().z, 1.5f) << "the bike rides along";
    ASSERT_TRUE(RunUntil([&] { return !ferry.IsAnimating(); }, 200));
    Frames(2);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_NEAR(deck_->transform().Position().z, 20.0f, 1e-3f);
}

TEST_F(Platforms, PlatformsThatCannotMoveAreRefusedAtTheirFirstFrame) {
    // Each case breaks one setting of a working ferry; what is the field name the refusal's log
    // line must contain.
    struct Case {
        const char* what;
        std::function<void(MovingPlatform&, engine::SceneObject&)> spoil;
    };
    const Case cases[] = {
        {"TimePeriod", [](MovingPlatform& p, engine::SceneObject&) { p.TimePeriod = 0.0f; }},
        {"TimePeriod", [](MovingPlatform& p, engine::SceneObject&) { p.TimePeriod = -2.0f; }},
        {"EndTransformArray",
         [](MovingPlatform& p, engine::SceneObject& deck) {
             // Clearing the single start moves the case over to the array fields. Here one start
             // faces two ends, so the counts disagree.
             p.StartTransform.Reset();
             p.StartTransformArray = {engine::Ref<engine::Transform>(&deck.transform())};
             p.EndTransformArray = {p.EndTransform, p.EndTransform};
         }},
        {"TimePeriodArray",
         [](MovingPlatform& p, engine::SceneObject& deck) {
             p.StartTransform.Reset();
             p.StartTransformArray = {engine::Ref<engine::Transform>(&deck.transform())};
             p.EndTransformArray = {p.EndTransform};
             p.TimePeriodArray = {0.0f};
         }},
        {"ForceAfterFinishArray",
         [](MovingPlatform& p, engine::SceneObject& deck) {
             p.StartTransform.Reset();
             p.StartTransformArray = {engine::Ref<engine::Transform>(&deck.transform())};
             p.EndTransformArray = {p.EndTransform};
             // One direction is given but ForceAfterFinishArray stays empty, so the fling has no
             // matching force.
             p.ForceDirectionTransformArray = {p.EndTransform};
         }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovingPlatform& p = Ferry(10.0f, 2.0f);
        // Refused ferries from earlier cases stay in the scene; stepping x by 20 (20, 40, 60...)
        // keeps their 6 m wide triggers apart.
        p.gameObject().transform().SetPosition({20.0f * static_cast<float>(++i), 1, 0});
        c.spoil(p, *deck_);
        // Starts the platform without a bike or a run, so nothing but the refusal can hold it
        // still.
        p.StartImmediately = true;
        // A fresh capture for each case. The count of one over 30 frames shows that the refusal is
        // logged once and that earlier platforms do not repeat theirs.
        engine::LogCapture log;
        Frames(30);
        EXPECT_TRUE(p.IsRefused());
        EXPECT_EQ(log.Count(std::string("refused: ")), 1u);
        EXPECT_TRUE(log.Contains(c.what));
        // A refused platform must also ignore an explicit start. With a zero period, progress
        // computed as time over period would not be finite, hence the check on the position.
        p.TriggerManually();
        Frames(30);
        const Vector3 at = deck_->transform().LocalPosition();
        EXPECT_TRUE(std::isfinite(at.z));
        EXPECT_EQ(at.z, 0.0f) << "it stays where it was authored";
    }
}

// The end of a per-entry travel is handled once: the fling looks for its zone once, not every update.
TEST_F(Platforms, AnEntryRestingAtItsEndIsHandledOncePerArrival) {
    engine::SceneObject& root = Object("Lifts", {0, 0, 0});
    std::vector<engine::Ref<engine::Transform>> starts, ends, directions;
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& lift = Box("Lift" + std::to_string(i), {5.0f * static_cast<float>(i), 0.25f, 40},
                                        {2, 0.5f, 2}, 0.0f, &root);
        engine::SceneObject& top =
            Object("Top" + std::to_string(i), {5.0f * static_cast<float>(i), 4, 40}, &root);
        starts.emplace_back(&lift.transform());
        ends.emplace_back(&top.transform());
        directions.emplace_back(&top.transform());
    }
    MovingPlatform& p = root.AddComponent<MovingPlatform>();
    p.StartTransformArray = starts;
    p.EndTransformArray = ends;
    p.ForceDirectionTransformArray = directions;
    p.ForceAfterFinishArray = {100.0f, 100.0f};
    // The offsets stagger the two lifts, so one rests at its end while the other is still
    // travelling. That is when an arrival could be handled again.
    p.OffsetArray = {0.0f, 0.5f};
    p.TimePeriod = 1.0f;
    p.StartImmediately = true;
    engine::LogCapture log;
    Frames(200);
    // The lifts have no parenting zone, so every handled arrival leaves this message; counting it
    // counts the arrivals handled.
    EXPECT_EQ(log.Count("No ParentBikeZone found in children"), 2u) << "one arrival each";
    EXPECT_FALSE(p.IsAnimating());
    EXPECT_NEAR(starts[1]->LocalPosition().y, 4.0f, 1e-4f);
}

TEST_F(Platforms, ALoopingPlatformBouncesAndASpinnerWrapsAFullTurn) {
    MovingPlatform& ferry = Ferry(10.0f, 2.0f);
    ferry.IsLooping = true;
    ferry.StartImmediately = true;
    engine::SceneObject& wheel = Box("Wheel", {30, 3, 40}, {4, 0.5f, 0.5f});
    // With no end transform the platform turns its object in place instead of moving it.
    MovingPlatform& spinner = Object("Spinner").AddComponent<MovingPlatform>();
    spinner.StartTransform.Reset(&wheel.transform());
    spinner.TimePeriod = 2.0f;
    spinner.IsLooping = true;
    spinner.StartImmediately = true;
    spinner.Easing = engine::EaseType::Linear;
    Frames(150);  // 3 s: one way and half back
    // The ferry covers 10 m in 2 s and 5 m back in the third. It also passes 5 m on the way out,
    // so the direction is checked too.
    EXPECT_NEAR(deck_->transform().LocalPosition().z, 5.0f, 0.05f);
    EXPECT_TRUE(ferry.IsReversing());
    // 3 s over a 2 s period is 1.5 turns, which wraps to 0.5, or 180 degrees about z. The spinner
    // carries on forward where the ferry turns back.
    EXPECT_NEAR(spinner.Status(), 0.5f, 0.02f) << "wrapped after a full turn";
    EXPECT_FALSE(spinner.IsReversing());
    EXPECT_NEAR(engine::Quaternion::Angle(wheel.transform().Rotation(), engine::Quaternion::Euler(0, 0, 180)),
                0.0f, 3.0f);
}

TEST_F(Platforms, ARespawnPutsThePlatformBackAtItsStart) {
    MovingPlatform& ferry = Ferry(12.0f, 2.0f);
    SpawnBike({0, 0.55f, 0});
    StartRun();
    Frames(60);
    // 1.2 s at 6 m/s is about 7 m, so the ferry is in mid-travel when the respawn interrupts it.
    EXPECT_GT(deck_->transform().Position().z, 3.0f);
    RespawnAt({0, 0.05f, 60});
    EXPECT_EQ(deck_->transform().Position().z, 0.0f);
    EXPECT_FALSE(ferry.IsAnimating());
    EXPECT_EQ(ferry.Status(), 0.0f);
}

// A physics platform sent back by its trigger object's exit rests where it arrived, at its start.
TEST_F(Platforms, APhysicsPlatformThatTravelledBackRestsAtItsStart) {
    MovingPlatform& ferry = Ferry(10.0f, 1.0f, true);
    ferry.ReverseAfterExiting = true;
    // The bike is far from the trigger, which leaves the key as the one object that can start the
    // ferry or send it back.
    SpawnBike({0, 0.05f, 150});
    StartRun();
    engine::SceneObject& key = Box("Key", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    key.SetTag("movetrigger");
    // Without gravity the key hovers inside the trigger, its underside at 0.75 and so clear of the
    // deck's top at 0.5, and does not leave until it is moved.
    key.GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    ASSERT_TRUE(RunUntil([&] { return ferry.IsAnimating(); }, 10)) << "the key's entry starts it";
    ASSERT_TRUE(RunUntil([&] { return !ferry.IsAnimating(); }, 100));
    Frames(2);
    EXPECT_NEAR(deck_->transform().Position().z, 10.0f, 1e-3f);
    key.transform().SetPosition({0, 1, -30});
    ASSERT_TRUE(RunUntil([&] { return ferry.IsAnimating() && ferry.IsReversing(); }, 100)) << "sent back";
    ASSERT_TRUE(RunUntil([&] { return !ferry.IsAnimating(); }, 100));
    Frames(2);
    EXPECT_NEAR(deck_->transform().Position().z, 0.0f, 1e-3f) << "at its start, not thrown to its end";
    EXPECT_TRUE(ferry.Body(0)->IsKinematic());
}

TEST_F(Platforms, AMovingZoneCarriesTheBikeByItsOwnDisplacement) {
    engine::SceneObject& zone = Trigger("Belt", {0, 1, 20}, {4, 3, 6});
    zone.AddComponent<MoveRbParent>();
    BikeController& bike = SpawnBike({0, 0.05f, 20});
    StartRun();
    Frames(5);
    // Measured after a few frames of settling. No gas is pressed, so the later change in z comes
    // from the zone: 20 steps of 0.1 m.
    const float before = bike.Position().z;
    for (int i = 1; i <= 20; ++i) {
        zone.transform().SetPosition({0, 1, 20 + 0.1f * static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_NEAR(bike.Position().z - before, 2.0f, 0.15f) << "the zone moved 2 m";
}
