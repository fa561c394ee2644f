// Headless level visits: a whole visit of the first level (load, scripted run to the goal, save), the same
// with 1,000 props resting beside the track, and the load of the largest shipped level from the load call
// to ready.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/store/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_system.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kPropsLayer = 10;  // the project's "Props" layer

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A headless game at its menu, in a fresh data folder, with the level's script as input.
class Game {
public:
    explicit Game(const std::string& script) {
        folder_ = std::filesystem::temp_directory_path() / "level-bench";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_);
        engine::Preferences::UseFile(folder_ / "prefs.json");
        engine::Preferences::DeleteAll();
        PlayerPrefsHelper::SetIsFirstStart(false);
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
            config.settings = *settings;
        }
        engine = std::make_unique<engine::Engine>(config);
        auto& input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
        input.AddSource(std::make_unique<engine::ScriptedInputSource>(*engine::ParseInputScript(script)));
        engine::PhysicsSystem::Get(*engine);
        engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 600 && MainMenuUI::Instance() == nullptr; ++i)
            Frame();
        Frame();
    }
    ~Game() {
        engine.reset();
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
        std::filesystem::remove_all(folder_);
    }
    void Frame() {
        engine->Frame(kFrameTime);
        ++frames;
    }
    // Frames until the level is ready; false when it never is.
    bool Load(int level) {
        MainMenuUI::Instance()->StartLevel(level);  // as the level map starts it
        for (int i = 0; i < 600; ++i) {
            if (SceneController::Instance()->IsReady()) return true;
            Frame();
        }
        return false;
    }

    std::unique_ptr<engine::Engine> engine;
    long frames = 0;

private:
    std::filesystem::path folder_;
};

// 1,000 crates in stacks of two on a platform beside level 1's track; settled ones are put to sleep as they
// are placed at rest, as a builder can, the others settle by themselves.
void AddProps(bool settled) {
    engine::SceneObject& platform = engine::CreateObject("Props Platform");
    platform.transform().SetPosition({40.0f, -0.5f, 75.0f});
    platform.AddComponent<engine::BoxCollider>().SetSize({30.0f, 1.0f, 150.0f});
    for (int i = 0; i < 1000; ++i) {
        const int stack = i / 2;
        engine::SceneObject& crate = engine::CreateObject("Crate");
        crate.SetLayer(kPropsLayer);
        crate.transform().SetPosition({28.0f + 1.2f * static_cast<float>(stack % 20), 0.25f + 0.5f * (i % 2),
                                       2.0f + 1.2f * static_cast<float>(stack / 20)});
        crate.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        engine::Rigidbody& body = crate.AddComponent<engine::Rigidbody>();
        body.SetMass(5.0f);
        if (settled) body.Sleep();
    }
}

enum class Props { None, Settling, Settled };

void Visit(benchmark::State& state, Props withProps) {
    const bool props = withProps != Props::None;
    const std::string script = ReadText(std::string(TB_CONTENT_DIR) + "/input/level-1.txt");
    double simulated = 0.0;
    long frames = 0;
    int awake = 0;
    std::unique_ptr<Game> current;
    for (auto _ : state) {
        state.PauseTiming();
        current.reset();  // set-up and teardown stay outside the timing
        current = std::make_unique<Game>(script);
        Game& game = *current;
        game.frames = 0;
        state.ResumeTiming();
        if (!game.Load(1)) state.SkipWithError("level 1 never became ready");
        if (props) AddProps(withProps == Props::Settled);
        const LevelController& level = *LevelController::Instance();
        for (int i = 0; i < 60 * 120 && level.GameState() != GameState::GameOver; ++i)
            game.Frame();
        for (int i = 0; i < 3; ++i)
            game.Frame();  // the save is written a frame after the finish
        if (level.GameState() != GameState::GameOver) state.SkipWithError("the run did not reach the goal");
        frames += game.frames;
        simulated += game.frames * kFrameTime;
        if (props) {
            state.PauseTiming();
            awake = 0;
            for (engine::Rigidbody* body : engine::FindObjectsOfType<engine::Rigidbody>())
                awake += body->gameObject().name() == "Crate" && !body->IsSleeping();
            state.ResumeTiming();
        }
    }
    current.reset();
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    if (props) state.counters["awake_props"] = awake;
}

void BM_LevelVisit(benchmark::State& state) {
    Visit(state, Props::None);
}
BENCHMARK(BM_LevelVisit)->Unit(benchmark::kMillisecond)->Iterations(3);

// With settled props (asleep from the start), and with props that settle and fall asleep during the run;
// awake_props counts those still awake at the goal.
void BM_LevelVisitWith1000SettledProps(benchmark::State& state) {
    Visit(state, Props::Settled);
}
BENCHMARK(BM_LevelVisitWith1000SettledProps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LevelVisitWith1000SettlingProps(benchmark::State& state) {
    Visit(state, Props::Settling);
}
BENCHMARK(BM_LevelVisitWith1000SettlingProps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LargestLevelLoad(benchmark::State& state) {
    std::unique_ptr<Game> current;
    for (auto _ : state) {
        state.PauseTiming();
        current.reset();
        current = std::make_unique<Game>("");
        state.ResumeTiming();
        if (!current->Load(6)) state.SkipWithError("level 6 never became ready");
    }
    current.reset();
}
BENCHMARK(BM_LargestLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest ramp level: ready once the loader has seen every builder under its metadata created (the ramps
// build one a frame, nearest the start first).
void BM_LargestRampLevelBuildersReady(benchmark::State& state) {
    constexpr int kLevel = 15;
    std::unique_ptr<Game> current;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        current.reset();
        current = std::make_unique<Game>("");
        current->frames = 0;
        state.ResumeTiming();
        if (!current->Load(kLevel)) state.SkipWithError("level 15 never became ready");
        frames += current->frames;
    }
    current.reset();
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LargestRampLevelBuildersReady)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest construction level (terrain with a path strip, a viaduct with its train, the goal's crowd and
// fences): from the load call to ready, every builder created.
void BM_LargestConstructionLevelReady(benchmark::State& state) {
    constexpr int kLevel = 32;
    std::unique_ptr<Game> current;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        current.reset();
        current = std::make_unique<Game>("");
        current->frames = 0;
        state.ResumeTiming();
        if (!current->Load(kLevel)) state.SkipWithError("level 32 never became ready");
        frames += current->frames;
    }
    current.reset();
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LargestConstructionLevelReady)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
