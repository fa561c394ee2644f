#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "level/level_controller.h"
#include "online/firebase_common.h"
#include "online/services/online_services.h"
#include "services/service_hub.h"
#include "tests/engine/app/temp_folder.h"

// A run of the game's online side in a fresh data folder: a headless engine, a level controller, and the
// save store with the level, item and experience managers. NewRun ends the run (as a quit would) and starts
// another one over the same data folder.
class OnlineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    OnlineFixture() {
        engine::Application::ResetState();
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Preferences::UseFile(folder / "prefs.json");
        engine::Preferences::DeleteAll();
        StartRun();
    }
    ~OnlineFixture() override {
        EndRun();
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }

    void StartRun() {
        FirebaseCommon::ResetForTests();
        engine = std::make_unique<engine::Engine>();
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        engine->AddSubsystem(std::make_unique<engine::TweenManager>());
        level = &engine::CreateObject("Controllers").AddComponent<LevelController>();
        store = std::make_unique<LocalDataManager>(dataFolder_.string());
        levels = std::make_unique<LevelDataManager>();
        items = std::make_unique<ItemDataManager>();
        experience = std::make_unique<LevelExperienceManager>();
        levels->Start();
        items->Start();
        experience->Start();
    }
    void EndRun() {
        if (store) store->FlushPendingSave();
        engine.reset();
        experience.reset();
        items.reset();
        levels.reset();
        store.reset();
        FirebaseCommon::ResetForTests();
    }
    void NewRun() {
        EndRun();
        StartRun();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(kFrame);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            engine->Frame(kFrame);
        return done();
    }
    // Frames until done() holds, waiting between them for the service clients' answers (network round
    // trips take wall time, frames do not); at most `seconds` of wall time.
    bool RunUntilServed(const std::function<bool()>& done, double seconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            engine->Frame(kFrame);
            if (services::ServiceHub* hub = OnlineServices::Hub())
                hub->Queue().WaitForTask(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The online client started and ready.
    void InitializeClient() {
        FirebaseCommon::Initialize();
        ASSERT_TRUE(RunUntil([] { return FirebaseCommon::IsInitialized(); }, 5));
    }
    void WriteDataFile(const std::string& name, const std::string& text) {
        std::ofstream(DataFolder() / name) << text;
    }
    // Moves the run to another data folder (a fresh installation), with its own preferences.
    void SwitchDataFolder(const std::filesystem::path& other) {
        EndRun();
        dataFolder_ = other;
        engine::Application::SetPersistentDataPath(other);
        engine::Preferences::UseFile(other / "prefs.json");
        engine::Preferences::DeleteAll();
        StartRun();
    }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    engine::testing_support::TempFolder folder;
    std::filesystem::path dataFolder_ = folder.Path();
    std::unique_ptr<engine::Engine> engine;
    LevelController* level = nullptr;
    std::unique_ptr<LocalDataManager> store;
    std::unique_ptr<LevelDataManager> levels;
    std::unique_ptr<ItemDataManager> items;
    std::unique_ptr<LevelExperienceManager> experience;
};
