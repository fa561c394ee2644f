// The shipped levels as a player meets them: every level of Levels.json from the load call to ready
// (headless), and whole frames of the busiest level (the most renderers once loaded) halfway through its
// scripted good run, drawn at 1280x720 through GL in an offscreen window (Mesa's llvmpipe here).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/store/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/app/sdl_window.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kScriptStart = 120;  // the good runs press nothing before this frame

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ShippedLevel {
    int index = 0;
    float threeStarTime = 0.0f;
};

std::vector<ShippedLevel> ShippedLevels() {
    std::ifstream in(std::string(TB_CONTENT_DIR) + "/Json/Levels.json");
    const nlohmann::json levels = nlohmann::json::parse(in, nullptr, false);
    std::vector<ShippedLevel> out;
    if (!levels.is_array()) return out;
    for (const nlohmann::json& level : levels)
        out.push_back({level.value("Index", 0), level.value("TargetTimeFor3Stars", 20.0f)});
    return out;
}

// The game at its menu in a fresh data folder, headless or in a 1280x720 offscreen window, playing script.
class Game {
public:
    Game(const std::string& script, bool window, bool shadows = true) {
        folder_ = std::filesystem::temp_directory_path() / "level-look-bench";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Application::ResetState();
        engine::Application::SetPersistentDataPath(folder_);
        engine::Preferences::UseFile(folder_ / "prefs.json");
        engine::Preferences::DeleteAll();
        PlayerPrefsHelper::SetIsFirstStart(false);
        PlayerPrefsHelper::SetUseShadows(shadows);  // no frame-rate test deciding it during the run
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
            config.settings = *settings;
        engine = std::make_unique<engine::Engine>(config);
        if (window) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            engine::WindowOptions options;
            options.vsync = false;
            options.maxFrameRate = -1;  // as fast as it draws
            options.hidden = true;
            auto sdl = engine::SdlWindow::Create(options, &error);
            if (sdl) this->window = &engine->AddSubsystem(std::move(sdl));
        }
        render = &engine->AddSubsystem(std::make_unique<engine::RenderSystem>());
        if (this->window != nullptr && !this->window->AttachRenderer(*render, &error)) this->window = nullptr;
        auto& input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
        input.AddSource(std::make_unique<engine::ScriptedInputSource>(*engine::ParseInputScript(script)));
        engine::PhysicsSystem::Get(*engine);
        engine->AddSubsystem(std::make_unique<engine::AudioSubsystem>(nullptr));
        engine->AddSubsystem(std::make_unique<engine::CameraSubsystem>());
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = window;
        engine->AddSubsystem(std::make_unique<engine::TweenManager>());
        engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 600 && !StartUpDone(); ++i)
            Frame();
        Frame();
    }
    ~Game() {
        engine.reset();
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
        std::filesystem::remove_all(folder_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    static bool StartUpDone() {
        const SceneController* scenes = SceneController::Instance();
        return scenes != nullptr && scenes->IsStartUpDone();
    }
    void Frame() {
        engine->Frame(kFrameTime);
        ++frames;
    }
    // Frames until the level is ready; false when it never is. fromMenu: started as the menu's level map
    // starts it (the menu's cameras and screens put away), else straight through the scene controller.
    bool Load(int level, bool fromMenu = false) {
        if (fromMenu && MainMenuUI::Instance() != nullptr) {
            MainMenuUI::Instance()->StartLevel(level);
        } else {
            SceneController::Instance()->LoadLevel(level);
            LevelController::Instance()->SetLevelIndex(level);
        }
        for (int i = 0; i < 600; ++i) {
            if (SceneController::Instance()->IsReady()) return true;
            Frame();
        }
        return false;
    }

    std::unique_ptr<engine::Engine> engine;
    engine::SdlWindow* window = nullptr;
    engine::RenderSystem* render = nullptr;
    std::string error;
    long frames = 0;

private:
    std::filesystem::path folder_;
};

void BM_LevelReady(benchmark::State& state, int index) {
    std::unique_ptr<Game> current;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        current.reset();
        current = std::make_unique<Game>("", false);
        current->frames = 0;
        state.ResumeTiming();
        if (!current->Load(index)) state.SkipWithError("the level never became ready");
        frames += current->frames;
    }
    current.reset();
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

// Renderers of the loaded level (not those of the menu and the controllers, which a level hides or shares).
int LevelRenderers(int index) {
    Game game("", false);
    if (!game.Load(index)) return 0;
    const engine::Scene* scene = engine::SceneManager::GetSceneByName(std::to_string(index));
    int count = 0;
    for (const engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>())
        count += r->gameObject().scene() == scene ? 1 : 0;
    return count;
}

// Argument 1: with the sun's shadows, as a player who keeps them on; 0 without.
void BM_BusiestLevelFrame(benchmark::State& state, ShippedLevel level, int renderers) {
    Game game(ReadText(std::string(TB_CONTENT_DIR) + "/input/level-" + std::to_string(level.index) + ".txt"),
              true, state.range(0) != 0);
    if (game.window == nullptr) {
        state.SkipWithError(("no GL window: " + game.error).c_str());
        return;
    }
    if (!game.Load(level.index, true)) {
        state.SkipWithError("the level never became ready");
        return;
    }
    // Halfway through the good run (its time is the three-star time less the 10 % over it).
    const long middle = kScriptStart + static_cast<long>(level.threeStarTime / 1.1f * 30.0f);
    while (game.frames < middle)
        game.Frame();
    glFinish();
    for (auto _ : state) {
        game.Frame();
        glFinish();
    }
    const engine::RenderStats& stats = game.render->backend().stats();  // of the last camera drawn
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["renderers"] = renderers;
    state.SetLabel("level " + std::to_string(level.index) + ", " + game.window->DeviceDescription());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<ShippedLevel> levels = ShippedLevels();
    for (const ShippedLevel& level : levels) {
        benchmark::RegisterBenchmark(("BM_LevelReady/" + std::to_string(level.index)).c_str(), BM_LevelReady,
                                     level.index)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    ShippedLevel busiest;
    int most = -1;
    for (const ShippedLevel& level : levels) {
        const int renderers = LevelRenderers(level.index);
        if (renderers > most) {
            most = renderers;
            busiest = level;
        }
    }
    if (most >= 0) {
        benchmark::RegisterBenchmark("BM_BusiestLevelFrame", BM_BusiestLevelFrame, busiest, most)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
