// Force, lift and slow-time zones: one push per life, a steady push, the lift after standing still, and
// the slow motion that eases in and out and stands still under the pause panel.
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/game_ui.h"
#include "level/objects/zones/force_zones.h"
#include "level/objects/zones/slow_time_zone.h"
#include "tests/level/objects/object_fixture.h"

using engine::Vector3;

namespace {

class Zones : public ObjectFixture {
protected:
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }
};

}  // namespace

// A speed-up pushes the bike on its first entry of a life only, and the listed props with it.
TEST_F(Zones, ASpeedUpPushesOncePerLife) {
    engine::SceneObject& along = Object("Along");
    AddForce& boost = Trigger("Boost", {0, 1, 12}, {6, 3, 2}).AddComponent<AddForce>();
    boost.direction.Reset(&along.transform());
    boost.force = 500.0f;  // 10 m/s in one step
    engine::SceneObject& crate = Box("Crate", {5, 0.5f, 12}, {1, 1, 1}, 2.0f);
    boost.AddForceTo = {engine::Ref<engine::Rigidbody>(crate.GetComponent<engine::Rigidbody>())};
    BikeController& bike = SpawnBike();
    StartRun();
    Gas(true);
    float before = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!boost.isPlayerInside) before = bike.Velocity().z;
            return boost.isPlayerInside;
        },
        200));
    Frames(1);
    EXPECT_GT(bike.Velocity().z, before + 8.0f);
    EXPECT_GT(crate.GetComponent<engine::Rigidbody>()->Velocity().z, 5.0f);
    Gas(false);
    const float after = bike.Velocity().z;
    boost.OnTriggerEnter(*bike.GetComponentInChildren<engine::Collider>());
    Frames(1);
    EXPECT_LT(bike.Velocity().z, after + 1.0f) << "entering again does nothing";
    RespawnAt({0, 0.05f, 12});
    EXPECT_TRUE(boost.isPlayerInside) << "the new life's first entry";
    EXPECT_TRUE(boost.hasGivenForce);
}

TEST_F(Zones, AForceZonePushesEveryBodyInItEachStep) {
    AddForceZone& wind = Trigger("Wind", {0, 3, 50}, {10, 6, 10}).AddComponent<AddForceZone>();
    wind.ForceDirection = {1, 0, 0};
    wind.ForceToBeAdded = 20.0f;
    engine::SceneObject& crate = Box("Crate", {0, 3, 50}, {1, 1, 1}, 100.0f);
    crate.GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    Frames(26);  // 25 steps of staying inside
    EXPECT_NEAR(crate.GetComponent<engine::Rigidbody>()->Velocity().x, 10.0f, 1.0f) << "20 m/s^2, any mass";
}

// The lift fires after the bike has stood within its radius for its delay, then rests.
TEST_F(Zones, ASkyLiftLiftsABikeThatStaysAndRests) {
    engine::SceneObject& lift = Object("Lift", {0, 1, 30});
    engine::SphereCollider& sphere = lift.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(3.0f);
    sphere.SetIsTrigger(true);
    engine::SceneObject& lights = Object("Lights", {0, 4, 30});
    lights.SetActive(false);
    Skylift& skylift = lift.AddComponent<Skylift>();
    skylift.VelocityToBeAdded = 10.0f;
    skylift.ActivateThese = {engine::Ref<engine::SceneObject>(&lights)};
    BikeController& bike = SpawnBike({1, 0.05f, 30});
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return skylift.IsCoolingDown(); }, 60));
    Frames(2);
    EXPECT_GT(bike.Velocity().y, 8.0f);
    EXPECT_LT(bike.Velocity().x, 0.0f) << "pulled toward the centre line";
    EXPECT_TRUE(lights.activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !skylift.IsCoolingDown(); }, 200));
    EXPECT_FALSE(lights.activeSelf());
}

TEST_F(Zones, ABikeLeavingTheLiftsRadiusEarlyIsNotLifted) {
    engine::SceneObject& lift = Object("Lift", {0, 1, 80});
    engine::SphereCollider& sphere = lift.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(3.0f);
    sphere.SetIsTrigger(true);
    Skylift& skylift = lift.AddComponent<Skylift>();
    BikeController& bike = SpawnBike();
    StartRun();
    Gas(true);
    ASSERT_TRUE(RunUntil([&] { return bike.Position().z > 90.0f; }, 600));
    EXPECT_FALSE(skylift.IsCoolingDown()) << "rode through faster than the delay";
}

// Slow motion eases in over the enter time and out again; the pause panel holds the game still in the
// middle of the ease, and a respawn restores full speed.
TEST_F(Zones, SlowTimeEasesInAndOutAndThePauseStopsIt) {
    SlowTimeZone& zone = Trigger("Slow", {0, 1, 0}, {8, 4, 8}).AddComponent<SlowTimeZone>();
    zone.HasAutoExitAfterTime = true;
    zone.AutoExitAfterTime = 0.75f;
    SpawnBike();
    ASSERT_TRUE(RunUntil([&] { return zone.IsInside(); }, 5));
    Frames(50);
    EXPECT_NEAR(engine::Time::timeScale(), 0.5f, 1e-4f) << "eased down over 0.5 s of scaled time";
    ASSERT_TRUE(RunUntil([&] { return !zone.IsInside(); }, 100)) << "the auto exit";
    Frames(5);
    const float easing = engine::Time::timeScale();
    EXPECT_GT(easing, 0.5f);
    EXPECT_LT(easing, 1.0f);

    engine::SceneObject& pause = *GameUI::Instance()->PauseUI;
    pause.SetActive(true);
    Frames(30);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the pause wins over the ease";
    pause.SetActive(false);
    ASSERT_TRUE(RunUntil([&] { return !zone.IsChanging(); }, 100));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    zone.OnTriggerEnter(*Bike()->GetComponentInChildren<engine::Collider>());
    Frames(10);
    EXPECT_LT(engine::Time::timeScale(), 1.0f);
    RespawnAt({0, 0.05f, 60});
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "full speed after a respawn";
}
