/*
 * Builds a fresh engine, save store and item manager around each rider test, so that a test can
 * change the saved data or swap the manager before it places a rider and steps frames.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/progress/item_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/app/preferences.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "tests/core/temp_folder.h"

namespace rider_testing {

// A headless engine on the game's content with a fresh save store and the shipped item catalogue.
class RiderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::DeleteAll();
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        // When no settings come back, the config keeps its defaults.
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
            config.settings = *settings;
        engine = std::make_unique<engine::Engine>(config);
        store = std::make_unique<LocalDataManager>(folder.Path());
        items = std::make_unique<ItemDataManager>();
        items->Start();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, so that the engine outlives the store and the
        // item manager.
        items.reset();
        store.reset();
        engine.reset();
        engine::Preferences::DeleteAll();
    }

    engine::SceneObject& Place(const char* templatePath) {
        const engine::Template* t = engine::LoadTemplate(templatePath);
        EXPECT_NE(t, nullptr) << templatePath;
        return engine::Instantiate(*t);
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            engine->Frame(dt);
    }

    // Declared first and so destroyed last, after the store that was given its path.
    TempFolder folder;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<LocalDataManager> store;
    std::unique_ptr<ItemDataManager> items;
};

}  // namespace rider_testing
