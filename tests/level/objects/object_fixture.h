#pragma once
// A headless level for the level objects: the project's layers and tags, physics, animation, UI and tweens,
// the core data in a fresh data folder, a level controller with the authored HUD, flat ground, and the
// player's bike spawned as a start spot would. Frames are one physics step long.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "engine/base/vector3.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "level/level_controller.h"
#include "tests/core/temp_folder.h"

class ObjectFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    ObjectFixture();
    ~ObjectFixture() override;

    // The bike at position facing +z; the run waits for its start.
    BikeController& SpawnBike(engine::Vector3 position = {0, 0.05f, 0});
    // One tap of the brake key: the run starts, the bike stays where it is.
    void StartRun();
    // Holds the gas (the run starts with it) or lets go.
    void Gas(bool down);
    void Frames(int n);
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // The player respawns at position as at a reached checkpoint.
    void RespawnAt(engine::Vector3 position);

    // A named object at position, optionally under parent.
    engine::SceneObject& Object(const std::string& name, engine::Vector3 position = {},
                                engine::SceneObject* parent = nullptr);
    // A static (or, with mass > 0, dynamic) box; trigger boxes take no mass.
    engine::SceneObject& Box(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                             float mass = 0.0f, engine::SceneObject* parent = nullptr);
    engine::SceneObject& Trigger(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                                 engine::SceneObject* parent = nullptr);

    LevelController& Level() { return *level_; }
    BikeController* Bike() const { return level_->PlayerBike(); }

    TempFolder folder;
    std::unique_ptr<engine::Engine> engine;

private:
    class KeyQueue;
    KeyQueue* keys_ = nullptr;
    LevelController* level_ = nullptr;
};
