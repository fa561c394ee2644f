#pragma once

#include "core/store/local_data_manager.h"
#include "engine/app/preferences.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh save store in a temporary folder and empty preferences.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::DeleteAll();
        store = std::make_unique<LocalDataManager>(folder.Path());
    }
    void TearDown() override { engine::Preferences::DeleteAll(); }

    TempFolder folder;
    std::unique_ptr<LocalDataManager> store;
};
