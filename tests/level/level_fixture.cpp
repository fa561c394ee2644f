/*
 * Gives each test a temporary folder of its own and, on request, an engine put together in a fixed
 * order: settings, engine, scripted input, physics, animation, UI. SetUp points the static
 * Application and Preferences state at that folder before any engine exists, and TearDown undoes
 * this once the engine has ended. Frames and RunUntil step the stored engine by a constant frame
 * time, so MakeEngine or StartGame has to come first.
 */
#include "tests/level/level_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"

void LevelFixture::SetUp() {
    // mkdtemp replaces the six X's in place, so the buffer must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "level-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dataFolder = pattern;
    engine::Application::ResetState();
    engine::Application::SetPersistentDataPath(dataFolder);
    engine::Preferences::UseFile(dataFolder / "prefs.json");
    engine::Preferences::DeleteAll();
}

void LevelFixture::TearDown() {
    // The engine ends first, while its data path and preferences file are still set.
    engine.reset();
    engine::Preferences::DeleteAll();
    engine::Application::ClearPersistentDataPath();
    // With an error code, a failed removal is ignored instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dataFolder, ec);
}

void LevelFixture::MakeEngine(const std::string& inputScript) {
    // Assignment alone would construct the new engine while the old one was still alive.
    engine.reset();
    engine::EngineConfig config;
    config.contentDir = contentDir;
    auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json");
    ASSERT_TRUE(settings.has_value());
    config.settings = *settings;
    engine = std::make_unique<engine::Engine>(config);
    std::string error;
    std::optional<engine::InputScript> script = engine::ParseInputScript(inputScript, &error);
    ASSERT_TRUE(script.has_value()) << error;
    auto& input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    input.AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(*script)));
    engine::PhysicsSystem::Get(*engine);
    engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
    auto& ui = engine->AddSubsystem(std::make_unique<engine::UISystem>());
    ui.submitOverlay = false;
}

void LevelFixture::StartGame(const std::string& inputScript) {
    MakeEngine(inputScript);
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
}

void LevelFixture::Frames(int n) {
    for (int i = 0; i < n; ++i)
        engine->Frame(kFrameTime);
}

bool LevelFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each frame and once after the last, so one that already holds
    // costs no frame.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine->Frame(kFrameTime);
    }
    return done();
}

std::string LevelFixture::LevelScript(int levelIndex) {
    std::ifstream in(std::string(TB_CONTENT_DIR) + "/input/level-" + std::to_string(levelIndex) + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
