// The bike under the level runtime: its controls are the HUD's, its run is the level controller's, and
// what it reports reaches both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "bike/camera_controller.h"
#include "bike/trick_controller.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/transform.h"
#include "level/bike_run.h"
#include "level/game_ui.h"
#include "level/goal.h"
#include "level/level_bike_context.h"
#include "level/level_controller.h"

namespace {

using engine::Vector3;

// A headless engine with the level controller (in test mode) and the HUD input, and one bike far above
// the ground.
class LevelRide : public ::testing::Test {
protected:
    LevelRide() {
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
            config.settings = *settings;
        engine = std::make_unique<engine::Engine>(config);
        engine::PhysicsSystem::Get(*engine);
        engine::SceneObject& controllers = engine::CreateObject("Controllers");
        level = &controllers.AddComponent<LevelController>();
        ui = &controllers.AddComponent<GameUI>();
        UseLevelTestMode(*level);
        const engine::Template* t = engine::LoadTemplate("templates/bikes/motocross.json");
        bike = engine::Instantiate(*t, Vector3(0, 200, 0), engine::Quaternion::identity())
                   .GetComponent<BikeController>();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(0.02f);
    }

    std::unique_ptr<engine::Engine> engine;
    LevelController* level = nullptr;
    GameUI* ui = nullptr;
    BikeController* bike = nullptr;
};

TEST_F(LevelRide, TheBikeReadsTheHudsControlsAndTheLevelsRun) {
    EXPECT_EQ(level->PlayerBike(), bike) << "the bike announced itself";
    EXPECT_TRUE(bike->ShouldHoldStill()) << "the run waits for the first input";
    ui->OnGasDown();
    ui->OnFlipBackwardDown();
    EXPECT_TRUE(bike->IsPressingGas());
    EXPECT_TRUE(bike->IsPressingFlipBackward());
    EXPECT_FALSE(bike->IsPressingBrake());
    Frames(1);
    EXPECT_EQ(level->GameState(), GameState::Running);
    EXPECT_FALSE(bike->ShouldHoldStill());

    // The gas stops driving once a versus race is over.
    level->IsVersusLevel = true;
    level->SetGoalReached();
    ASSERT_EQ(level->GameState(), GameState::GameOver);
    EXPECT_TRUE(bike->IsGameOver());
    EXPECT_FALSE(bike->IsPressingGas());
    EXPECT_TRUE(ui->IsGasDown());
}

TEST_F(LevelRide, JumpIsAOneShotWithACooldown) {
    int pressed = 0;
    auto sub = ui->OnJumpPressed.SubscribeScoped([&] { ++pressed; });
    ui->OnJumpDown();
    ui->OnJumpDown();  // inside the cooldown: ignored
    EXPECT_TRUE(ui->HasJumped);
    EXPECT_TRUE(ui->IsJumpDown());
    EXPECT_FALSE(ui->IsJumpDown()) << "the first read consumes it";
    EXPECT_EQ(pressed, 1);
    Frames(52);  // just over the 1-second cooldown
    ui->OnJumpDown();
    EXPECT_EQ(pressed, 2);
    Frames(1);
    EXPECT_FALSE(ui->Controls().jump) << "the bike's physics step took the request";
}

// Pitch in degrees, positive nose up, for each frame of a jump.
std::vector<float> Sweep(float from, float to, float step) {
    std::vector<float> out;
    for (float a = from; step > 0 ? a <= to : a >= to; a += step)
        out.push_back(a);
    return out;
}

TEST_F(LevelRide, TheLevelControllerHearsDoublesAndTriples) {
    bike->Rigidbody()->SetIsKinematic(true);
    ui->HasJumped = true;  // a jump press starts a waiting run like a held control
    Frames(1);
    ASSERT_EQ(level->GameState(), GameState::Running);
    for (float pitch : Sweep(0, 3 * 360, 10)) {
        bike->transform().SetRotation(engine::Quaternion::Euler(-pitch, 0, 0));
        Frames(1);
    }
    EXPECT_EQ(level->DoubleFlips(), 1);
    EXPECT_EQ(level->TripleFlips(), 1);
    EXPECT_FLOAT_EQ(ui->TrickAmount(TrickTypes::BACKFLIP), 1 + 2 + 3);
}

// The bike calls the goal it touched, and that goal hands its finish camera to the camera controller as the
// goal camera; another goal of the scene stays as it was.
TEST_F(LevelRide, TheTouchedGoalRaisesItsFinishCamera) {
    CameraController& cameras = engine::CreateObject("GameCamera").AddComponent<CameraController>();
    struct Finish {
        engine::BoxCollider* trigger;
        engine::VirtualCamera* camera;
    };
    std::vector<Finish> goals;
    for (const char* name : {"Goal", "OtherGoal"}) {
        engine::SceneObject& object = engine::CreateObject(name);
        object.SetTag("goal");
        engine::BoxCollider& trigger = object.AddComponent<engine::BoxCollider>();
        trigger.SetIsTrigger(true);
        engine::VirtualCamera& camera =
            engine::CreateObject(std::string(name) + "Cam").AddComponent<engine::VirtualCamera>();
        object.AddComponent<Goal>()._cam.Reset(&camera);
        goals.push_back({&trigger, &camera});
    }
    const int untouched = goals[1].camera->priority;
    ui->OnGasDown();
    Frames(2);
    ASSERT_EQ(level->GameState(), GameState::Running);
    bike->OnTriggerEnter(*goals[0].trigger);
    Frames(1);
    EXPECT_EQ(level->GameState(), GameState::GameOver);
    ASSERT_EQ(cameras.RaisedCameras().size(), 1u);
    EXPECT_EQ(cameras.RaisedCameras()[0].Get(), goals[0].camera);
    EXPECT_EQ(goals[0].camera->priority, CameraController::PriorityOf(VirtualCameraType::Goal));
    // The bike, or a part of it (the rider).
    ASSERT_NE(goals[0].camera->lookAt.Get(), nullptr);
    EXPECT_TRUE(goals[0].camera->lookAt->IsChildOf(bike->transform()));
    EXPECT_EQ(goals[1].camera->priority, untouched);
}

}  // namespace
