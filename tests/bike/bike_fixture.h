#pragma once

#include <memory>

#include "bike/bike_controller.h"
#include "engine/base/quaternion.h"
#include "engine/scene/engine.h"
#include "level/game_ui.h"
#include "level/level_controller.h"

namespace bike_testing {

// A headless engine with the project's layers and tags, the level controller and HUD input, and one bike
// from its template; optionally the test ground scene around it.
class BikeFixture {
public:
    explicit BikeFixture(bool withTestGround = true);
    ~BikeFixture();

    BikeController& Spawn(engine::Vector3 position,
                          engine::Quaternion rotation = engine::Quaternion::identity(),
                          const char* bikeTemplate = "templates/bikes/motocross.json");
    void Frames(int n, float dt = 0.02f);
    // Takes the run from NotStarted to Running the way the first held control does.
    void StartRun();

    std::unique_ptr<engine::Engine> engine;
    LevelController* level = nullptr;
    GameUI* ui = nullptr;
    BikeController* bike = nullptr;
};

}  // namespace bike_testing
