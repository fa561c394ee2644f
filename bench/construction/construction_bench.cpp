// The builders of the largest ramp level: the whole level from the load call until the loader has seen
// every builder created, then each ramp and stand built on its own, with the triangles it generates.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "construction/ramp_creator.h"
#include "construction/support_stand_creator.h"
#include "core/game_data.h"
#include "core/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_system.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/main_menu_ui.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kLargestRampLevel = 15;

engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
        config.settings = *settings;
    }
    return config;
}

// A headless game at its menu in a fresh data folder.
class Game {
public:
    Game() {
        folder_ = std::filesystem::temp_directory_path() / "construction-bench";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_);
        engine::Preferences::UseFile(folder_ / "prefs.json");
        engine::Preferences::DeleteAll();
        PlayerPrefsHelper::SetIsFirstStart(false);
        engine = std::make_unique<engine::Engine>(Config());
        engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
        engine::PhysicsSystem::Get(*engine);
        engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 600 && MainMenuUI::Instance() == nullptr; ++i)
            engine->Frame(kFrameTime);
        engine->Frame(kFrameTime);
    }
    ~Game() {
        engine.reset();
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
        std::filesystem::remove_all(folder_);
    }

    std::unique_ptr<engine::Engine> engine;

private:
    std::filesystem::path folder_;
};

// The loader's wait included: ready means every builder under the level's metadata reported created.
void BM_LargestRampLevelBuildersReady(benchmark::State& state) {
    std::unique_ptr<Game> game;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.reset();
        game = std::make_unique<Game>();
        state.ResumeTiming();
        SceneController::Instance()->LoadLevel(kLargestRampLevel);
        LevelController::Instance()->SetLevelIndex(kLargestRampLevel);
        int i = 0;
        for (; i < 600 && !SceneController::Instance()->IsReady(); ++i)
            game->engine->Frame(kFrameTime);
        if (!SceneController::Instance()->IsReady()) state.SkipWithError("the level never became ready");
        frames += i;
    }
    game.reset();
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LargestRampLevelBuildersReady)->Unit(benchmark::kMillisecond)->Iterations(5);

// The level scene alone, for building its builders one at a time.
class LevelScene {
public:
    LevelScene() : engine(Config()) {
        engine::PhysicsSystem::Get(engine);
        engine::SceneManager::LoadScene(std::to_string(kLargestRampLevel));
        for (int i = 0; i < 60; ++i)
            engine.Frame(kFrameTime);
    }
    engine::Engine engine;
    GameData gameData;
};

LevelScene& Level() {
    static LevelScene level;
    return level;
}

std::pair<int, int> TrianglesAndVertices(const engine::Component& builder) {
    int triangles = 0, vertices = 0;
    for (const auto* r : builder.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        triangles += static_cast<int>(r->mesh->triangles().size() / 3);
        vertices += r->mesh->vertexCount();
    }
    return {triangles, vertices};
}

template <class Builder>
void BuildOne(benchmark::State& state, const std::string& name) {
    Builder* builder = nullptr;
    for (Builder* b : engine::FindObjectsOfType<Builder>(true))
        if (b->name() == name) builder = b;
    if (builder == nullptr) {
        state.SkipWithError("no such builder");
        return;
    }
    for (auto _ : state) {
        if constexpr (std::is_same_v<Builder, RampCreator>) {
            builder->CreateRamp();
        } else {
            builder->Create();
        }
    }
    const auto [triangles, vertices] = TrianglesAndVertices(*builder);
    state.counters["triangles"] = triangles;
    state.counters["vertices"] = vertices;
}

void RegisterBuilders() {
    Level();
    for (const RampCreator* r : engine::FindObjectsOfType<RampCreator>(true)) {
        const std::string name = r->name();
        benchmark::RegisterBenchmark(("BM_Ramp/" + name).c_str(), [name](benchmark::State& s) {
            BuildOne<RampCreator>(s, name);
        })->Unit(benchmark::kMillisecond);
    }
    for (const SupportStandCreator* s : engine::FindObjectsOfType<SupportStandCreator>(true)) {
        const std::string name = s->name();
        benchmark::RegisterBenchmark(("BM_Stand/" + name).c_str(), [name](benchmark::State& st) {
            BuildOne<SupportStandCreator>(st, name);
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterBuilders();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
