// A level's air with the HUD fixture's level controller and bike: the fog parameters, a fog zone easing in
// and out as the bike rides through it, the fog after a checkpoint respawn (where the new bike stands, at
// once), the sky backdrop following the bike and the cameras' up override.
#include <gtest/gtest.h>

#include <vector>

#include "bike/bike_controller.h"
#include "bike/camera_controller.h"
#include "engine/camera/camera_brain.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "level/sky/fog_changer.h"
#include "level/sky/fog_parameters.h"
#include "level/sky/override_world_up.h"
#include "level/sky/skybox_manager.h"
#include "tests/level/hud/hud_fixture.h"

namespace {

using engine::Color;
using engine::RenderSettings;
using engine::Vector3;

const Color kLevelFog{0.7f, 0.8f, 0.9f, 1};
const Color kZoneFog{0.3f, 0.3f, 0.3f, 1};

class FogAndSky : public HudFixture {
protected:
    void SetUp() override {
        engine::SceneObject& camera = engine::CreateObject("GameCamera");
        camera.SetTag("MainCamera");
        mainCamera = &camera.AddComponent<engine::Camera>();
        Frame();
    }
    FogParameters& LevelAir(engine::FogMode mode = engine::FogMode::Linear) {
        FogParameters& air = engine::CreateObject("Air").AddComponent<FogParameters>();
        air.fogColor = kLevelFog;
        air.startDistance = 100;
        air.endDistance = 500;
        air.fogmode = mode;
        air.fogdensity = 0.02f;
        return air;
    }
    // A fog zone 20 m across at `at`, easing linearly over 1 s to fog from 0 to 40 m.
    engine::SceneObject& Zone(Vector3 at) {
        engine::SceneObject& zone = engine::CreateObject("FogBank");
        zone.transform().SetPosition(at);
        auto& box = zone.AddComponent<engine::BoxCollider>();
        box.SetSize({20, 20, 20});
        box.SetIsTrigger(true);
        FogChanger& fog = zone.AddComponent<FogChanger>();
        fog.fogColor = kZoneFog;
        fog.startDistance = 0;
        fog.endDistance = 40;
        fog.Easing = engine::EaseType::Linear;
        return zone;
    }
    // The bike stays where it spawned.
    void SpawnHeldBike() {
        SpawnBike();
        level->PlayerBike()->Rigidbody()->SetIsKinematic(true);
    }
    static std::vector<float> Fog() {
        return {RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogColor.r};
    }
    // A respawn at a checkpoint standing at `at`.
    void RespawnAt(Vector3 at) {
        engine::SceneObject& checkpoint = engine::CreateObject("Checkpoint");
        checkpoint.transform().SetPosition(at);
        level->SetCheckpointReached(checkpoint);
        level->SetCheckpointButtonClicked();
    }

    engine::Camera* mainCamera = nullptr;
};

TEST_F(FogAndSky, TheLevelsAirSetsFogCameraAndAmbient) {
    struct Case {
        engine::FogMode mode;
        float start, end, density;
    };
    // The exponential modes leave the distances as they were.
    for (const Case c : {Case{engine::FogMode::Linear, 100, 500, 0.5f},
                         Case{engine::FogMode::ExponentialSquared, 1, 2, 0.02f}}) {
        RenderSettings::fogStartDistance = 1;
        RenderSettings::fogEndDistance = 2;
        RenderSettings::fogDensity = 0.5f;
        FogParameters& air = LevelAir(c.mode);
        air.maincamera_maxFOV = 75;
        air.setTheParameters();
        EXPECT_TRUE(RenderSettings::fog);
        EXPECT_EQ(RenderSettings::fogMode, c.mode);
        EXPECT_EQ(RenderSettings::fogStartDistance, c.start);
        EXPECT_EQ(RenderSettings::fogEndDistance, c.end);
        EXPECT_EQ(RenderSettings::fogDensity, c.density);
        EXPECT_EQ(mainCamera->backgroundColor, kLevelFog);
    }

    // The ambient colours change only with a light named "Directional Light" in the scene.
    FogParameters& air = LevelAir();
    air.useDefinedEnvColors = true;
    air.ambientSkyColor = Color(1, 0, 0, 1);
    const Color before = RenderSettings::ambientSkyColor;
    air.setTheParameters();
    EXPECT_EQ(RenderSettings::ambientSkyColor, before);
    engine::CreateObject("Directional Light");
    air.setTheParameters();
    EXPECT_EQ(RenderSettings::ambientSkyColor, Color(1, 0, 0, 1));
    EXPECT_EQ(air.orig_ambientSkyColor, before);

    // The gameplay camera takes the level's field-of-view range.
    auto& controller = mainCamera->gameObject().AddComponent<CameraController>();
    air.setTheParameters();
    EXPECT_EQ(controller.MaxFov, 60.0f);
    air.maincamera_maxFOV = 75;
    air.setTheParameters();
    EXPECT_EQ(controller.MaxFov, 75.0f);
}

TEST_F(FogAndSky, AFogZoneEasesInAndOutFromItsFullValues) {
    LevelAir();
    engine::SceneObject& zone = Zone({0, 1, 0});
    Frame();  // the level's fog applies
    EXPECT_EQ(Fog(), (std::vector<float>{100, 500, 0.7f}));
    SpawnHeldBike();             // and a frame inside
    for (int i = 0; i < 3; ++i)  // 0.5 s inside
        Frame();
    const std::vector<float> half = Fog();
    EXPECT_NEAR(half[0], 50, 13);
    EXPECT_NEAR(half[1], 270, 60);
    EXPECT_EQ(mainCamera->backgroundColor, kLevelFog) << "the background waits for the end of the ease";

    // Out before the ease ended: the way back starts from the zone's full fog.
    zone.transform().SetPosition({0, 1, 200});
    Frame();
    const std::vector<float> back = Fog();
    EXPECT_LT(back[0], half[0]);
    EXPECT_LT(back[1], half[1]);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Fog(), (std::vector<float>{100, 500, 0.7f}));
    EXPECT_EQ(mainCamera->backgroundColor, kLevelFog);
}

// After a respawn the fog is at once what it is where the new bike stands, and then stays: no snap to the
// level's fog followed by an ease from the zone's, however far the bike is from the zone.
TEST_F(FogAndSky, AfterARespawnTheFogIsThatOfWhereTheBikeStands) {
    LevelAir();
    engine::SceneObject& zone = Zone({0, 1, 0});
    Frame();
    SpawnHeldBike();
    for (int i = 0; i < 12; ++i)
        Frame();
    ASSERT_EQ(Fog(), (std::vector<float>{0, 40, 0.3f}));

    struct Case {
        const char* name;
        Vector3 checkpoint;
        std::vector<float> fog;
    };
    const Case cases[] = {
        {"far from the zone", {0, 1, 300}, {100, 500, 0.7f}},
        {"inside the zone", {0, 1, 2}, {0, 40, 0.3f}},
        {"far again", {0, 1, 600}, {100, 500, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RespawnAt(c.checkpoint);
        EXPECT_EQ(Fog(), c.fog);
        for (int i = 0; i < 4; ++i) {
            Frame();
            EXPECT_EQ(Fog(), c.fog) << "frame " << i;
        }
        EXPECT_EQ(mainCamera->backgroundColor.r, c.fog[2]);
    }
    (void)zone;
}

TEST_F(FogAndSky, TheSkyBackdropFollowsTheBikeWhileTheRunIsOn) {
    engine::SceneObject& dome = engine::CreateObject("SkyDome");
    dome.SetTag("skybox");
    dome.transform().SetPosition({0, -5, 0});
    auto& renderer = dome.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(std::make_shared<engine::Material>(engine::ShaderKind::Sky));
    engine::CreateObject("Sky").AddComponent<SkyboxManager>();
    Frame();
    gameData = std::make_unique<GameData>();
    level->SpawnBike({30, 1, 40}, engine::Quaternion::identity());
    Frame();
    level->PlayerBike()->Rigidbody()->SetIsKinematic(true);
    Frame();
    // Set up under the new bike at its own height, then left alone until the run starts.
    EXPECT_EQ(dome.transform().Position(), Vector3(30, -5, 40));
    EXPECT_FLOAT_EQ(renderer.material()->GetFloat("_Offset"), -0.001f * 30.0f);
    dome.transform().SetPosition({0, -5, 0});
    Frame();
    EXPECT_EQ(dome.transform().Position(), Vector3(0, -5, 0));
    hud->OnGasDown();
    Frame();
    Frame();
    ASSERT_EQ(level->GameState(), GameState::Running);
    const Vector3 bike = level->PlayerBike()->transform().Position();
    EXPECT_EQ(dome.transform().Position(), Vector3(bike.x, -5, bike.z));
}

TEST_F(FogAndSky, TheUpOverrideHoldsWhileEnabled) {
    auto& brain = mainCamera->gameObject().AddComponent<engine::CameraBrain>();
    auto& up = engine::CreateObject("TiltedStretch").AddComponent<OverrideWorldUp>();
    EXPECT_EQ(brain.worldUpOverride.Get(), &up.transform());
    up.SetEnabled(false);
    EXPECT_EQ(brain.worldUpOverride.Get(), nullptr);
}

}  // namespace
