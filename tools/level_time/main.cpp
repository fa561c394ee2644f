// Plays one level headless from an input script, as the game does from a fresh data folder, and prints how
// the run ended: the finishing time and its stars against the level's targets. This is how the star times of
// a level are set (content/README.md).
// Usage: level_time LEVEL SCRIPT [--frames N] [--trace N]; exit status 0 when the run reached the goal as a
// victory. --trace prints the script frame, the run time and the bike's position and speed every N frames
// of the run, to time a script's presses to the places of a level.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bike/bike_controller.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;  // the headless game's frame

int Usage() {
    std::fprintf(stderr, "usage: level_time LEVEL SCRIPT [--frames N] [--trace N]\n");
    return 2;
}

// Steps frames until done() or the frame budget is spent.
bool RunUntil(engine::Engine& engine, int& frames, int limit, bool (*done)()) {
    for (; frames < limit; ++frames) {
        if (done()) return true;
        engine.Frame(kFrameTime);
    }
    return done();
}

bool MenuUp() {
    return MainMenuUI::Instance() != nullptr && SceneController::Instance() != nullptr &&
           SceneController::Instance()->IsStartUpDone();
}

bool RunOver() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr &&
           (level->GameState() == GameState::GameOver || level->GameResult() == GameResult::Defeat);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const int levelIndex = std::atoi(argv[1]);
    const std::string scriptPath = argv[2];
    int limit = 60 * 60 * 3;  // three minutes of frames
    int traceEvery = 0;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames") {
            limit = std::atoi(argv[i + 1]);
        } else if (option == "--trace") {
            traceEvery = std::atoi(argv[i + 1]);
        } else {
            return Usage();
        }
    }
    std::string error;
    std::optional<engine::ScriptedInputSource> script =
        engine::ScriptedInputSource::FromFile(scriptPath, &error);
    if (!script) {
        std::fprintf(stderr, "level_time: %s\n", error.c_str());
        return 2;
    }

    std::string folder = (std::filesystem::temp_directory_path() / "level-time-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 2;
    engine::Application::SetPersistentDataPath(folder);
    engine::Preferences::UseFile(std::filesystem::path(folder) / "prefs.json");
    PlayerPrefsHelper::SetIsFirstStart(false);  // the menu opens, as for a returning player

    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    std::optional<engine::ProjectSettings> settings =
        engine::ProjectSettings::LoadFile(config.contentDir + "/project.json");
    if (!settings) return 2;
    config.settings = std::move(*settings);
    int status = 1;
    {
        engine::Engine engine(std::move(config));
        auto input = std::make_unique<engine::InputSubsystem>();
        input->AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(*script)));
        engine.AddSubsystem(std::move(input));
        engine.AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        engine.AddSubsystem(std::make_unique<engine::AudioSubsystem>(nullptr));
        engine.AddSubsystem(std::make_unique<engine::CameraSubsystem>());
        engine.AddSubsystem(std::make_unique<engine::UISystem>());
        engine.AddSubsystem(std::make_unique<engine::TweenManager>());
        engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
        int frames = 0;
        if (!engine::SceneManager::LoadScene(0) || !RunUntil(engine, frames, limit, MenuUp)) {
            std::fprintf(stderr, "level_time: the game did not start\n");
            return 2;
        }
        const LevelDataManager* levels = LevelDataManager::Instance();
        if (levels == nullptr || !levels->HasLevel(levelIndex)) {
            std::fprintf(stderr, "level_time: no level %d\n", levelIndex);
            return 2;
        }
        SceneController::Instance()->LoadLevel(levelIndex);
        LevelController& level = *LevelController::Instance();
        level.SetLevelIndex(levelIndex);
        const int loadFrame = frames;
        RunUntil(engine, frames, limit, [] {
            const LevelController* l = LevelController::Instance();
            return l != nullptr && l->GameState() == GameState::Running;
        });
        const int startFrame = frames;
        for (; frames < limit && !RunOver(); ++frames) {
            const BikeController* bike = level.PlayerBike();
            if (traceEvery > 0 && bike != nullptr && (frames - startFrame) % traceEvery == 0) {
                const engine::Vector3 p = bike->Position();
                std::printf("frame %d time %.2f position %.2f %.2f %.2f speed %.1f km/h\n", frames,
                            level.GameTime(), p.x, p.y, p.z, bike->GetPlayerCurrentSpeed() * 3.6f);
            }
            engine.Frame(kFrameTime);
        }
        const float three = levels->GetTargetTimeFor3Stars(levelIndex);
        const float two = levels->GetTargetTimeFor2Stars(levelIndex);
        if (level.GameState() == GameState::GameOver && level.GameResult() == GameResult::Victory) {
            std::printf(
                "level %d: finished in %.2f s, %d stars (3 stars at %.1f s, 2 at %.1f s), %d deaths; "
                "the level was asked for at frame %d and the run started at frame %d\n",
                levelIndex, level.GameTime(), level.GetStarsGot(), three, two, level.Deaths(), loadFrame,
                startFrame);
            status = 0;
        } else {
            std::printf("level %d: not finished (%s after %.2f s of riding, %d frames)\n", levelIndex,
                        level.GameResult() == GameResult::Defeat ? "dead" : "still riding", level.GameTime(),
                        frames - startFrame);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}
