// Explosions, explosive barrels and guns: what blows up, what it pushes, whom it kills and what comes back.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"
#include "level/objects/hazards/bullet.h"
#include "level/objects/hazards/explosion.h"
#include "level/objects/hazards/explosive_barrel.h"
#include "level/objects/hazards/gun.h"
#include "tests/level/objects/object_fixture.h"

using engine::Vector3;

namespace {

class Hazards : public ObjectFixture {
protected:
    engine::SceneObject& Barrel(Vector3 at) {
        const engine::Template* t = engine::LoadTemplate("templates/objects/explosive_barrel.json");
        EXPECT_NE(t, nullptr);
        return engine::Instantiate(*t, at, engine::Quaternion::identity());
    }
    // An inactive gun at position aiming along -z, to be set up and then switched on.
    Gun& GunAt(Vector3 position) {
        engine::SceneObject& o = Object("Gun", position);
        o.SetActive(false);
        engine::SceneObject& muzzle = Object("Muzzle", position, &o);
        muzzle.transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
        Gun& gun = o.AddComponent<Gun>();
        gun.BarrelTransform.Reset(&muzzle.transform());
        gun.BulletPrefab = "templates/objects/bullet.json";
        gun.AudioClips = {engine::AudioClip::Create("shot", 441, 1, 44100)};
        gun.MaxSpreadAngle = 0.0f;
        return gun;
    }
};

}  // namespace

// The bike touching a barrel's trigger is thrown away from it and dies; the barrel is gone until the player
// resumes from a checkpoint, and then stands at its authored place.
TEST_F(Hazards, ABarrelTouchedByTheBikeThrowsItAndKillsTheRider) {
    engine::SceneObject& barrel = Barrel({0, 0, 12});
    BikeController& bike = SpawnBike();
    StartRun();
    Gas(true);
    ASSERT_TRUE(RunUntil([&] { return !barrel.activeSelf(); }, 200)) << "blown up";
    EXPECT_FALSE(bike.IsAlive());
    EXPECT_EQ(Level().GameResult(), GameResult::Defeat);
    Frames(1);
    EXPECT_LT(bike.Velocity().z, 0.0f) << "thrown back, away from the barrel";
    Gas(false);
    RespawnAt({0, 0.05f, 40});
    EXPECT_TRUE(barrel.activeSelf());
    EXPECT_NEAR(barrel.transform().Position().z, 12.0f, 1e-3f);
}

// A barrel struck hard enough blows up, harms no rider, pushes the props near it and, knocked about before
// that, comes back at its authored place.
TEST_F(Hazards, ABarrelStruckHardExplodesAndPushesProps) {
    engine::SceneObject& barrel = Barrel({0, 0, 60});
    engine::SceneObject& crate = Box("Crate", {2.5f, 0.5f, 60}, {1, 1, 1}, 5.0f);
    engine::SceneObject& far = Box("FarCrate", {12, 0.5f, 60}, {1, 1, 1}, 5.0f);
    BikeController& bike = SpawnBike();
    Frames(20);
    barrel.transform().SetPosition({0.5f, 0, 60.5f});                              // knocked a little
    engine::SceneObject& rock = Box("Rock", {0.5f, 4, 60.5f}, {1, 1, 1}, 200.0f);  // falls on it
    ASSERT_TRUE(RunUntil([&] { return !barrel.activeSelf(); }, 100));
    Frames(2);
    EXPECT_GT(crate.GetComponent<engine::Rigidbody>()->Velocity().x, 1.0f) << "pushed away from the blast";
    EXPECT_NEAR(far.GetComponent<engine::Rigidbody>()->Velocity().x, 0.0f, 1e-3f) << "out of reach";
    EXPECT_TRUE(bike.IsAlive());

    // A light touch does not set it off.
    engine::SceneObject& other = Barrel({-6, 0, 60});
    Box("Pebble", {-6, 1.6f, 60}, {0.2f, 0.2f, 0.2f}, 0.1f);
    Frames(60);
    EXPECT_TRUE(other.activeSelf());

    engine::DestroyImmediate(rock);  // lying where the barrel stood
    RespawnAt({0, 0.05f, 30});
    EXPECT_TRUE(barrel.activeSelf());
    EXPECT_NEAR(barrel.transform().Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(barrel.transform().Position().z, 60.0f, 1e-3f);
}

TEST_F(Hazards, AnExplosionZoneWaitsForTheRunAndFiresOncePerLife) {
    engine::SceneObject& marker = Object("Blast", {0, 2, 0});
    Explosion& zone = Trigger("Zone", {0, 1, 0}, {6, 3, 6}).AddComponent<Explosion>();
    zone.explosionPosition.Reset(&marker.transform());
    Explosion& deadlyOnly = Trigger("DeadlyOnly", {0, 1, 0}, {6, 3, 6}).AddComponent<Explosion>();
    deadlyOnly.explosionPosition.Reset(&marker.transform());
    deadlyOnly.explodeOnlyOnDeadly = true;
    SpawnBike();
    Frames(10);
    EXPECT_TRUE(zone.IsWaitingForTheStart()) << "the bike spawned inside during the countdown";
    EXPECT_FALSE(zone.HasExploded());
    StartRun();
    EXPECT_TRUE(zone.HasExploded());
    EXPECT_FALSE(deadlyOnly.HasExploded()) << "the bike is not deadly";
    RespawnAt({0, 0.05f, 0});
    EXPECT_FALSE(zone.HasExploded()) << "re-armed by the respawn";
}

// Bullets of a gun aimed at the rider kill it; the first shot comes one period after the start.
TEST_F(Hazards, AGunsBulletsKillTheRider) {
    Gun& gun = GunAt({0, 1.3f, 8});
    gun.BulletsPerSecond = 4.0f;
    gun.SpeedMS = 50.0f;
    BikeController& bike = SpawnBike();
    gun.gameObject().SetActive(true);
    EXPECT_TRUE(gun.IsTriggered());
    EXPECT_EQ(gun.BulletCount(), Gun::kInitialBullets);
    Frames(10);
    EXPECT_FALSE(gun.BulletAt(0)->IsEnabled() || gun.BulletAt(1)->IsEnabled()) << "no shot before 0.25 s";
    ASSERT_TRUE(RunUntil([&] { return !bike.IsAlive(); }, 100)) << "shot";
    EXPECT_EQ(Level().GameResult(), GameResult::Defeat);
}

// A gun waiting for its trigger starts with the bike's entry; its pool grows only while every bullet asked
// for is still flying, up to its cap, then the oldest is taken again.
TEST_F(Hazards, AGunWaitsForItsTriggerAndGrowsItsPoolUpToItsCap) {
    Gun& gun = GunAt({0, 20, 100});  // high above the ground: the bullets fly on
    gun.WaitForTrigger = true;
    gun.BulletsPerSecond = 50.0f;
    gun.MaxBullets = 12;
    engine::SceneObject& sensor = gun.gameObject();
    engine::BoxCollider& box = sensor.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({4, 50, 4});
    box.SetCenter({0, -19, 0});
    sensor.SetActive(true);
    Frames(20);
    EXPECT_FALSE(gun.IsTriggered());
    SpawnBike({0, 0.05f, 100});
    ASSERT_TRUE(RunUntil([&] { return gun.IsTriggered(); }, 10)) << "the bike entered its trigger";
    Frames(30);
    EXPECT_EQ(gun.BulletCount(), 12) << "grown to its cap";
    Frames(20);
    EXPECT_EQ(gun.BulletCount(), 12);
}

// Each play of the impact draws from the authored volume; the volume does not fade play after play.
TEST_F(Hazards, AnImpactSoundKeepsItsVolumePlayAfterPlay) {
    engine::SceneObject& impact = Object("Impact");
    impact.SetActive(false);
    engine::AudioSource& source = impact.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.volume = 0.8f;
    BulletImpactAudio& audio = impact.AddComponent<BulletImpactAudio>();
    audio.audioSource.Reset(&source);
    audio.impactClips = {engine::AudioClip::Create("thud", 441, 1, 44100)};
    audio.chanceOfSound = 1.0f;
    float lowest = 1.0f;
    for (int i = 0; i < 40; ++i) {
        impact.SetActive(true);
        lowest = std::min(lowest, source.volume);
        impact.SetActive(false);
    }
    EXPECT_GE(lowest, 0.8f * 0.75f - 1e-5f);
    EXPECT_LE(source.volume, 0.8f);
}
