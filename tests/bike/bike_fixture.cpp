#include "tests/bike/bike_fixture.h"

#include "bike/bike_run.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace bike_testing {

BikeFixture::BikeFixture(bool withTestGround) {
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
        config.settings = *settings;
    }
    config.settings.levelSceneFolder = "scenes";
    engine = std::make_unique<engine::Engine>(config);
    engine::PhysicsSystem::Get(*engine);
    if (withTestGround) {
        engine::SceneManager::LoadScene("testground");
        level = LevelController::Instance();
        ui = GameUI::Instance();
    } else {
        engine::SceneObject& controllers = engine::CreateObject("Controllers");
        level = &controllers.AddComponent<LevelController>();
        ui = &controllers.AddComponent<GameUI>();
    }
    if (level != nullptr) UseLevelTestMode(*level);
}

BikeFixture::~BikeFixture() = default;

BikeController& BikeFixture::Spawn(engine::Vector3 position, engine::Quaternion rotation,
                                   const char* bikeTemplate) {
    const engine::Template* t = engine::LoadTemplate(bikeTemplate);
    engine::SceneObject& object = engine::Instantiate(*t, position, rotation);
    bike = object.GetComponent<BikeController>();
    return *bike;
}

void BikeFixture::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        engine->Frame(dt);
}

void BikeFixture::StartRun() {
    ui->HasJumped = true;  // a jump press starts a waiting run like a held control
    Frames(1);
}

}  // namespace bike_testing
