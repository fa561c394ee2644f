// Goals: the drive recorder under 2 us per physics step, and a replayed ghost under 5 us per frame.
// Both in the headless game on the curved level (4), where finding the progress along the path costs
// the most, and the straight first level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bike/ghost/ghost_bike_controller.h"
#include "core/store/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/local_ghost_file.h"
#include "online/track_data_manager.h"

namespace {

// The headless executable's frame: the level scripts are timed in it.
constexpr float kFrameTime = 1.0f / 60.0f;

std::string Script(int level) {
    std::ifstream in(std::string(TB_CONTENT_DIR) + "/input/level-" + std::to_string(level) + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A headless game in a data folder of its own, at its menu.
class Game {
public:
    Game(const std::filesystem::path& folder, int level) {
        engine::Application::SetPersistentDataPath(folder);
        engine::Preferences::UseFile(folder / "prefs.json");
        PlayerPrefsHelper::SetIsFirstStart(false);
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
            config.settings = *settings;
        engine = std::make_unique<engine::Engine>(config);
        auto& input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
        input.AddSource(
            std::make_unique<engine::ScriptedInputSource>(*engine::ParseInputScript(Script(level))));
        engine::PhysicsSystem::Get(*engine);
        engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 600 && MainMenuUI::Instance() == nullptr; ++i)
            Frame();
        Frame();
        MainMenuUI::Instance()->StartLevel(level);  // as the level map starts it
        for (int i = 0; i < 600 && !SceneController::Instance()->IsReady(); ++i)
            Frame();
    }
    void Frame() { engine->Frame(kFrameTime); }
    bool Running() const { return LevelController::Instance()->GameState() == GameState::Running; }
    bool Over() const { return LevelController::Instance()->GameState() == GameState::GameOver; }

    std::unique_ptr<engine::Engine> engine;
};

class Folder {
public:
    Folder() : path(std::filesystem::temp_directory_path() / "ghost-bench") {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        engine::Application::ClearPersistentDataPath();
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

// The recorder's step, the player riding: one sample every second call.
void BM_RecordingStep(benchmark::State& state) {
    Folder folder;
    Game game(folder.path, static_cast<int>(state.range(0)));
    for (int i = 0; i < 600 && !game.Running(); ++i)
        game.Frame();
    for (int i = 0; i < 100; ++i)
        game.Frame();
    if (!game.Running()) state.SkipWithError("the run did not start");
    TrackDataManager& recorder = *TrackDataManager::Instance();
    long steps = 0;
    for (auto _ : state) {
        recorder.UpdateRecording();
        if (++steps % 3000 == 0) recorder.Clear();  // a two-minute run's worth of samples
    }
}
BENCHMARK(BM_RecordingStep)->Arg(4)->Arg(1);

// Whole frames of a level visit with its local ghost replaying, against the same frames without one:
// the difference is everything a ghost adds (its replay, its wheels' rays and its body in the physics).
void BM_VisitFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool withGhost = state.range(1) != 0;
    Folder folder;
    if (withGhost) {
        Game first(folder.path, level);  // records the local ghost
        for (int i = 0; i < 60 * 120 && !first.Over(); ++i)
            first.Frame();
        for (int i = 0; i < 3; ++i)
            first.Frame();
    }
    std::unique_ptr<Game> game;
    long frames = 0;
    for (auto _ : state) {
        if (game == nullptr || game->Over()) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<Game>(folder.path, level);
            for (int i = 0; i < 600 && !game->Running(); ++i)
                game->Frame();
            game->Frame();
            if (withGhost && LevelController::Instance()->Ghost() == nullptr) {
                state.SkipWithError("no ghost");
                break;
            }
            state.ResumeTiming();
        }
        game->Frame();
        ++frames;
    }
    game.reset();
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_VisitFrame)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
