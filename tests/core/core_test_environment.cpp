// Keeps the tests' preferences and device files out of the user's folders.
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class CoreTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder_.Path());
        engine::Preferences::UseFile(folder_.Path() + "/prefs.json");
    }
    void TearDown() override { engine::Application::ClearPersistentDataPath(); }

private:
    TempFolder folder_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

}  // namespace
