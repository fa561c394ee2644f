/*
 * Builds a fresh world for each test and lets the test drive it frame by frame. The constructor
 * points storage at a temporary folder, adds the subsystems, then creates the level controller and
 * instantiates the HUD. A test queues input, calls Frame() to run the engine, and reads the
 * outcome through Find() and Shown(). There is no bike until SpawnBike() is called.
 */
#pragma once
// A headless engine with input, UI and tweens, the authored HUD, a level controller and a player bike, and
// raw input events queued for the next frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "core/catalogues/game_data.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/physics_system.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "tests/core/temp_folder.h"
#include "tests/engine/input/queued_input.h"

class HudFixture : public ::testing::Test {
protected:
    // Eight frames add up to exactly 1 s, so tests can count frames without rounding drift.
    static constexpr float kDt = 0.125f;  // exact in binary

    HudFixture() {
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Preferences::UseFile(folder.Path() + "/prefs.json");
        engine::Screen::SetSize(1280, 720);
        auto input = std::make_unique<engine::InputSubsystem>();
        // The pointer is taken before input is moved away; the move hands over ownership but
        // leaves the source where it is.
        queued = &input->AddSource(std::make_unique<QueuedInput>());
        engine.AddSubsystem(std::move(input));
        ui = &engine.AddSubsystem(std::make_unique<engine::UISystem>());
        ui->submitOverlay = false;
        engine.AddSubsystem(std::make_unique<engine::TweenManager>());
        engine.AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
        level = &engine::CreateObject("Controllers").AddComponent<LevelController>();
        const engine::Template* hudTemplate = engine.Templates().Load("templates/ui/hud.json");
        // ASSERT macros cannot be used in a constructor, so a template that fails to load leaves
        // hudObject null and the derived fixtures check hud in SetUp.
        if (hudTemplate != nullptr) hudObject = &engine::Instantiate(*hudTemplate);
        hud = GameUI::Instance();
    }
    ~HudFixture() override {
        // Preferences and the data path are static state and would leak into the next test; folder
        // and engine still exist while this body runs.
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }

    // The player's bike from the shipped bike templates, as the start spot spawns it; the run leaves Null.
    void SpawnBike() {
        // Created on the first spawn and kept for later ones, as a test may visit several levels.
        if (gameData == nullptr) gameData = std::make_unique<GameData>();
        bikeRoot = level->SpawnBike({0, 1, 0}, engine::Quaternion::identity());
        ASSERT_NE(bikeRoot, nullptr);
        Frame();
        ASSERT_NE(level->PlayerBike(), nullptr);
    }
    void Frame(float dt = kDt) { engine.Frame(dt); }
    void Key(engine::KeyCode key, bool down) {
        // Captured by value, because the event runs after this call has returned.
        queued->next.push_back([key, down](engine::InputState& s) { s.SetKey(key, down); });
    }
    void TouchDown(int id, engine::Vector2 p) {
        queued->next.push_back([id, p](engine::InputState& s) { s.TouchBegan(id, p); });
    }
    void TouchUp(int id, engine::Vector2 p) {
        queued->next.push_back([id, p](engine::InputState& s) { s.TouchEnded(id, p); });
    }
    engine::SceneObject& Find(const std::string& path) {
        engine::Transform* t = hudObject->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    bool Shown(const std::string& path) { return Find(path).activeInHierarchy(); }

    // Declared before the engine so that it is destroyed after it.
    TempFolder folder;
    engine::Engine engine;
    QueuedInput* queued = nullptr;
    engine::UISystem* ui = nullptr;
    LevelController* level = nullptr;
    engine::SceneObject* hudObject = nullptr;
    GameUI* hud = nullptr;
    std::unique_ptr<GameData> gameData;
    engine::SceneObject* bikeRoot = nullptr;
};
