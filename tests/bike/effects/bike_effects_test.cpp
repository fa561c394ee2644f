/*
 * Drives a bike on the test ground and checks its exhaust flames, landing dust and wheel dust,
 * then loads the shipped bike templates and checks the clips and effect objects they carry. The
 * level index in the fixture's run picks a desert or a warehouse level from the level data set up
 * here, and that decides whether wheels raise dust. Effects start at the bike's first frame, so
 * level, wheels and thresholds are set before that frame runs. Frames last 0.02 s, and the frame
 * counts are chosen around the effects' time limits.
 */
#include "bike/effects/bike_effects.h"

#include <gtest/gtest.h>

#include "bike/sound/bike_sound_controller.h"
#include "bike/wheel.h"
#include "core/catalogues/level_data.h"
#include "core/progress/level_data_manager.h"
#include "engine/base/log.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;

constexpr int kDesertLevel = 1;
constexpr int kWarehouseLevel = 3;

class BikeEffectsTest : public ::testing::Test {
protected:
    BikeEffectsTest() {
        LevelData desert;
        desert.Index = kDesertLevel;
        desert.Theme = Theme::Arizona;
        LevelData warehouse;
        warehouse.Index = kWarehouseLevel;
        warehouse.Theme = Theme::Warehouse;
        levels = std::make_unique<LevelDataManager>(std::vector<LevelData>{desert, warehouse},
                                                    std::vector<LevelData>{desert, warehouse});
    }
    // A bike on the test ground; its effects start at its first frame.
    BikeEffects& SpawnBike() {
        f.Spawn({0, 0.02f, 0});
        BikeEffects* effects = f.bike->gameObject().GetComponent<BikeEffects>();
        // A fatal assertion returns without a value, which a function returning a reference cannot
        // do, so this has to be an EXPECT.
        EXPECT_NE(effects, nullptr);
        return *effects;
    }
    // A missing object counts as off. Only the object's own switch is read, not those of its
    // parents.
    static bool IsOn(const engine::Ref<engine::SceneObject>& object) {
        return object && object->activeSelf();
    }

    // Declared before the bike fixture, so it is destroyed after it and the level data outlives
    // the bike.
    std::unique_ptr<LevelDataManager> levels;
    BikeFixture f;
};

TEST_F(BikeEffectsTest, AGasPressShowsExhaustFlamesAtMostOnceASecond) {
    BikeEffects& fx = SpawnBike();
    f.Frames(60);  // past the first second of the app
    EXPECT_FALSE(IsOn(fx.ExhaustFlamesObject));
    f.HoldGas();
    f.Frames(1);
    ASSERT_TRUE(IsOn(fx.ExhaustFlamesObject));
    EXPECT_TRUE(fx.ExhaustFlamesObject->GetComponent<engine::ParticleSystem>()->IsPlaying());

    // The controls stay as set until the next step, so a release has to come between two presses.
    // The second press comes 6 frames (0.12 s) after the first and is refused. The last comes 71
    // frames (1.42 s) after the first and 65 frames (1.3 s) after the refused one, so it shows
    // flames whichever of the two the second is counted from.
    const struct {
        const char* step;
        bool gas, brake;
        int frames;
        bool flames;
    } steps[] = {
        {"released", false, false, 5, false},
        {"pressed again within the second", true, false, 5, false},
        {"released", false, false, 50, false},
        {"brake", false, true, 5, false},
        {"brake released", false, false, 5, false},
        {"gas after more than a second", true, false, 1, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        fx.ExhaustFlamesObject->SetActive(false);  // a shown burst would switch it back on
        f.run.controls.gas = step.gas;
        f.run.controls.brake = step.brake;
        f.Frames(step.frames);
        EXPECT_EQ(IsOn(fx.ExhaustFlamesObject), step.flames);
    }
}

TEST_F(BikeEffectsTest, LandingDustPuffsOnlyAfterALongTimeOffTheGround) {
    f.Frames(300);  // the app has run 6 s: a new bike's first touchdown counts as a long airtime
    BikeEffects& fx = SpawnBike();
    // Half a second lies between the two falls below: falling 0.6 m takes about 0.35 s and 3 m
    // about 0.78 s, by the square root of 2h/g.
    fx.TireOnAirTimeToTriggerLandingDust = 0.5f;
    ASSERT_EQ(fx.LandingDustObjects.size(), 2u);
    for (auto& puff : fx.LandingDustObjects)
        puff->SetActive(false);
    f.Frames(3);
    EXPECT_TRUE(IsOn(fx.LandingDustObjects[0]));
    EXPECT_TRUE(IsOn(fx.LandingDustObjects[1]));

    const struct {
        float drop;  // m above the ground
        bool puff;
    } falls[] = {{0.6f, false}, {3.0f, true}};  // about 0.35 s and 0.8 s in the air
    for (const auto& fall : falls) {
        SCOPED_TRACE(fall.drop);
        for (auto& puff : fx.LandingDustObjects)
            puff->SetActive(false);
        f.run.started = true;
        engine::Transform& bike = f.bike->transform();  // wheels and all
        // The drop is added to the resting position, so it is the height fallen whatever height
        // the bike rests at.
        bike.SetPosition(bike.Position() + engine::Vector3(0, fall.drop, 0));
        // 100 frames are 2 s, enough for the longer fall and for the bike to settle before the
        // ground check.
        f.Frames(100);
        EXPECT_TRUE(f.bike->IsRearOnGround());
        EXPECT_EQ(IsOn(fx.LandingDustObjects[1]), fall.puff);
    }
}

TEST_F(BikeEffectsTest, FastWheelsRaiseDustInDesertLevelsOnly) {
    f.run.levelIndex = kWarehouseLevel;
    BikeEffects& warehouse = SpawnBike();
    f.Frames(1);
    EXPECT_FALSE(warehouse.IsDustEnabled());
    EXPECT_EQ(warehouse.Dust(0), nullptr);
    // Removes the first bike at once, so the next one spawns alone. The warehouse reference is
    // dead from here on.
    engine::DestroyImmediate(f.bike->gameObject());

    f.run.levelIndex = kDesertLevel;
    BikeEffects& fx = SpawnBike();
    // Hierarchy order is not the wheels' role: put the rear wheel first among the bike's children.
    f.bike->gameObject().transform().Find("RearWheel")->SetAsFirstSibling();
    f.Frames(1);
    ASSERT_TRUE(fx.IsDustEnabled());
    ASSERT_NE(fx.Dust(0), nullptr);
    ASSERT_NE(fx.Dust(1), nullptr);
    EXPECT_EQ(fx.Dust(0)->transform().Parent(), &fx.transform());
    f.Frames(5);
    // The dust systems exist from the first frame; at rest they are held at a rate of zero, not
    // removed.
    EXPECT_EQ(fx.Dust(0)->emission.rateOverTime.constant(), 0.0f);  // standing still

    f.HoldGas();
    // The clock limit ends the loop even if the bike does not reach 8 m/s.
    while (f.bike->GetPlayerCurrentSpeed() < 8.0f && engine::Time::time() < 10.0f)
        f.Frames(1);
    // Wheels[0] is the front wheel and Wheels[1] the rear, and the dust uses the same indices.
    // With the rear wheel now first in the hierarchy, dust assigned by child order would end up at
    // the wrong ground points below.
    const Wheel& front = *f.bike->Wheels[0];
    const Wheel& rear = *f.bike->Wheels[1];
    ASSERT_TRUE(front.IsOnGround() && rear.IsOnGround());
    EXPECT_EQ(fx.Dust(0)->emission.rateOverTime.constant(), fx.DustRate);
    EXPECT_EQ(fx.Dust(1)->emission.rateOverTime.constant(), fx.DustRate);
    EXPECT_EQ(fx.Dust(0)->transform().Position(), front.GroundPoint());
    EXPECT_EQ(fx.Dust(1)->transform().Position(), rear.GroundPoint());
}

TEST_F(BikeEffectsTest, ABikeWithoutBothWheelsIsAContentError) {
    f.run.levelIndex = kDesertLevel;
    BikeEffects& fx = SpawnBike();
    // Cut between spawning and the first frame, so the effects find a single wheel when they
    // start.
    f.bike->Wheels.resize(1);
    engine::LogCapture log;
    f.Frames(1);
    EXPECT_EQ(log.Count("BikeEffects: the bike needs a front and a rear wheel"), 1u);
    EXPECT_FALSE(fx.IsDustEnabled());
    f.Frames(10);  // landing puffs and flames still work without wheel dust
}

}  // namespace

namespace {

// Every shipped bike carries its engine clips and its effects, and loads without an error line.
class ShippedBikeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedBikeTest, CarriesItsSoundsAndEffects) {
    BikeFixture f(false);
    // Opened before the spawn, so errors logged while the template loads are caught as well.
    engine::LogCapture log;
    f.Spawn({0, 5, 0}, engine::Quaternion::identity(), GetParam());
    f.Frames(1);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(log.Lines().size(), 0u) << log.Lines().front();
    const auto* sound = f.bike->gameObject().GetComponent<BikeSoundController>();
    ASSERT_NE(sound, nullptr);
    for (const auto& clip : {sound->IdleClip, sound->ReleaseGasClip, sound->LimiterClip,
                             sound->StartLimiterClip, sound->YeehawClip})
        EXPECT_NE(clip, nullptr);
    EXPECT_EQ(sound->GasClips.size(), 1u);
    EXPECT_EQ(sound->OuchClips.size(), 2u);
    const auto* fx = f.bike->gameObject().GetComponent<BikeEffects>();
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(fx->ExhaustFlamesObject);
    EXPECT_FALSE(fx->ExhaustFlamesObject->activeSelf());  // off until the gas is pressed
    ASSERT_EQ(fx->LandingDustObjects.size(), 2u);
    // The puffs sit under their wheels.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(fx->LandingDustObjects[static_cast<size_t>(i)]);
        // Puff i must be level with wheel i along z, so swapped front and rear puffs would fail.
        EXPECT_NEAR(fx->LandingDustObjects[static_cast<size_t>(i)]->transform().Position().z,
                    f.bike->Wheels[static_cast<size_t>(i)]->transform().Position().z, 0.01f);
    }
}

// Each template runs as its own test. A new bike is covered once its path is added to this list.
INSTANTIATE_TEST_SUITE_P(Bikes, ShippedBikeTest,
                         ::testing::Values("templates/bikes/motocross.json", "templates/bikes/trial.json",
                                           "templates/bikes/royalenfield.json", "templates/bikes/monkey.json",
                                           "templates/bikes/dirtbike.json", "templates/bikes/vrod.json",
                                           "templates/bikes/phantom.json"));

}  // namespace
