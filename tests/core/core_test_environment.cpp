// Keeps the tests' preferences and device files out of the user's folders.
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

// The folder is created on the first call and lives until the process ends, so every caller gets
// the same path.
const std::string& CoreTestDataFolder() {
    static TempFolder folder;
    return folder.Path();
}

namespace {

class CoreTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(CoreTestDataFolder());
        engine::Preferences::UseFile(CoreTestDataFolder() + "/prefs.json");
    }
    void TearDown() override { engine::Application::ClearPersistentDataPath(); }
};

// Initialising this constant registers the environment before the tests run; GoogleTest takes
// ownership of the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

}  // namespace
