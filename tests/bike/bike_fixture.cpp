/*
 * Builds the engine around a bike test and steps it by hand. The fake run is installed as the
 * context before the engine exists and removed after the engine is gone, so bikes can reach it for
 * as long as they live. A test spawns its bike, lets Frames settle it where needed, then starts
 * the run.
 */
#include "tests/bike/bike_fixture.h"

#include "engine/base/random.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace bike_testing {

BikeFixture::BikeFixture(bool withTestGround) {
    BikeRunContext::Set(&run);
    // The broken-off wheels spin at random: each test starts from the same draw, whatever ran before.
    engine::Random::InitState(1);
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
        config.settings = *settings;
    }
    // Set after the project file is read, so it replaces any folder given there.
    config.settings.levelSceneFolder = "scenes";
    engine = std::make_unique<engine::Engine>(config);
    engine::PhysicsSystem::Get(*engine);
    if (withTestGround) engine::SceneManager::LoadScene("testground");
}

BikeFixture::~BikeFixture() {
    // Explicit, because members are destroyed in reverse order and run would otherwise go before
    // engine.
    engine.reset();
    BikeRunContext::Remove(&run);
}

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
    run.started = true;
    Frames(1);
}

}  // namespace bike_testing
