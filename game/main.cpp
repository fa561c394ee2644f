// The game executable: reads the project settings, brings up the engine's subsystems (a window with GL,
// audio and the SDL input, or null backends when headless), runs the boot scene and then the frame loop.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/dev/dev_mode.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/openal_backend.h"
#include "engine/base/log.h"
#include "engine/base/regular_file.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/input/sdl_input_source.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "game/launch_level.h"
#include "game/launch_options.h"
#include "game/showcase.h"
#include "game/window_display.h"
#include "level/bike_run.h"
#include "level/content_rules.h"

namespace {
constexpr float kFixedFrameTime = 1.0f / 60.0f;  // headless and scripted runs, so they repeat exactly
constexpr std::size_t kMaxInputScriptBytes = 256u * 1024u * 1024u;

// --scene: the player's bike on that scene, driven by the --input script one physics step (0.02 s) per
// frame, the frames the bike tests and the scripts in content/input are stamped in; prints what the rider
// did. Without --headless the same frames are shown in the window at their own pace, so a script gives the
// same ride in both; the drive takes the keyboard when no script is given and runs until the window closes
// unless --frames says otherwise.
int DriveBike(const LaunchOptions& options) {
    BikeRunOptions drive;
    GameDisplay display;
    const auto start = std::chrono::steady_clock::now();
    if (!options.headless) {
        drive.frames = -1;
        drive.prepareEngine = [&display, &options](engine::Engine& engine) {
            display = AddGameDisplay(engine, false, "Trackbike", options.windowWidth, options.windowHeight);
            auto input = std::make_unique<engine::InputSubsystem>();
            if (options.inputFile.empty() && display.window != nullptr) {
                ConnectGameInput(display, input->AddSource(std::make_unique<engine::SdlInputSource>()));
            }
            engine.AddSubsystem(std::move(input));
            engine.AddSubsystem(std::make_unique<engine::CameraSubsystem>());
        };
        drive.beforeFrame = [&display, &options, &drive, start](int frame) {
            if (frame == options.frames - 1 && !options.screenshotFile.empty()) {
                RequestGameScreenshot(display, options.screenshotFile);
            }
            // Real time on screen, whatever the display's rate.
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(frame * drive.frameTime)));
            return !engine::Application::IsQuitRequested();
        };
    }
    drive.scene = options.scene;
    if (!options.spawn.empty()) drive.spawnPoint = options.spawn;
    if (options.frames >= 0) drive.frames = options.frames;
    if (!options.inputFile.empty()) {
        std::string why;
        std::optional<std::string> text =
            engine::ReadRegularFile(options.inputFile, kMaxInputScriptBytes, &why);
        if (!text) {
            std::fprintf(stderr, "trackbike: %s %s\n", options.inputFile.c_str(), why.c_str());
            return 2;
        }
        if (!engine::ParseInputScript(*text, &why)) {
            std::fprintf(stderr, "trackbike: %s: %s\n", options.inputFile.c_str(), why.c_str());
            return 2;
        }
        drive.inputScript = std::move(*text);
    }
    const BikeRunReport report = RunBike(drive);
    std::fputs(report.ToText().c_str(), report.loaded ? stdout : stderr);
    return report.loaded ? 0 : 1;
}

// Input: the script when one is given, else the window's SDL events (none when headless).
bool AddInput(engine::Engine& engine, GameDisplay& display, const LaunchOptions& options) {
    auto input = std::make_unique<engine::InputSubsystem>();
    if (!options.inputFile.empty()) {
        std::string error;
        std::optional<engine::ScriptedInputSource> script =
            engine::ScriptedInputSource::FromFile(options.inputFile, &error);
        if (!script) {
            std::fprintf(stderr, "trackbike: %s\n", error.c_str());  // the error names the file
            return false;
        }
        input->AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(*script)));
    } else if (display.window != nullptr) {
        ConnectGameInput(display, input->AddSource(std::make_unique<engine::SdlInputSource>()));
    }
    engine.AddSubsystem(std::move(input));
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<LaunchOptions> options = ParseLaunchOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "trackbike: %s\n%s", error.c_str(), LaunchUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(LaunchUsage(), stdout);
        return 0;
    }
    DevMode::SetOn(options->dev);
    if (!options->scene.empty()) return DriveBike(*options);
    if (!options->showcase.empty()) return RunShowcase(*options);

    if (!options->dataDir.empty()) {
        // Save store and preferences both in the given folder, so a run touches nothing else.
        engine::Application::SetPersistentDataPath(options->dataDir);
        engine::Preferences::UseFile(std::filesystem::path(options->dataDir) / "prefs.json");
    }

    const std::string contentDir = TB_CONTENT_DIR;
    std::optional<engine::ProjectSettings> settings =
        engine::ProjectSettings::LoadFile(contentDir + "/project.json");
    if (!settings) return 1;

    engine::EngineConfig config;
    config.contentDir = contentDir;
    config.settings = std::move(*settings);
    engine::Engine engine(std::move(config));

    GameDisplay display =
        AddGameDisplay(engine, options->headless, "Trackbike", options->windowWidth, options->windowHeight);
    if (!AddInput(engine, display, *options)) return 2;
    engine.AddSubsystem(std::make_unique<engine::PhysicsSystem>());
    engine.AddSubsystem(std::make_unique<engine::AudioSubsystem>(
        display.window != nullptr ? engine::CreateAudioBackend() : nullptr));
    engine.AddSubsystem(std::make_unique<engine::CameraSubsystem>());
    engine.AddSubsystem(std::make_unique<engine::UISystem>());  // after input: it reads this frame's touches
    engine.AddSubsystem(std::make_unique<engine::TweenManager>());
    engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());

    if (!options->screenshotFile.empty() && options->frames <= 0)
        engine::Log::Error("--screenshot needs --frames N; no screenshot is taken");
    if (!engine::SceneManager::LoadScene(0)) return 1;
    if (const engine::Scene* boot = engine::SceneManager::GetSceneByBuildIndex(0)) {
        if (const std::string problem = content_rules::BootSceneProblem(*boot); !problem.empty()) {
            std::fprintf(stderr, "trackbike: content error: %s\n", problem.c_str());
            return content_rules::kContentErrorStatus;
        }
    }

    bool launchLevelStarted = !options->level.has_value();
    std::string launchRefusal;
    const bool fixedFrames = display.window == nullptr || !options->inputFile.empty();
    auto last = std::chrono::steady_clock::now();
    engine::Application::SetPlaying(true);
    for (int frame = 0; options->frames < 0 || frame < options->frames; ++frame) {
        if (engine.QuitRequested() || engine::Application::IsQuitRequested()) break;
        if (frame == options->frames - 1 && !options->screenshotFile.empty())
            RequestGameScreenshot(display, options->screenshotFile);
        const auto now = std::chrono::steady_clock::now();
        const float wall = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(fixedFrames ? kFixedFrameTime : wall);
        if (!launchLevelStarted) {
            const LaunchLevelStep step = TryStartLaunchLevel(*options->level, launchRefusal);
            launchLevelStarted = step == LaunchLevelStep::Started;
            if (step == LaunchLevelStep::Refused) break;
        }
    }
    engine::Application::NotifyQuit();
    engine::Application::SetPlaying(false);
    if (!launchRefusal.empty()) {
        std::fprintf(stderr, "trackbike: --level %d: %s\n", *options->level, launchRefusal.c_str());
        return 2;
    }
    // A content error found on the way (a level without a start spot, a bike without wheels).
    if (engine::Application::ExitStatus() != 0) return engine::Application::ExitStatus();
    if (!options->screenshotFile.empty() && options->frames > 0 && display.render != nullptr &&
        !display.render->lastScreenshotOk()) {
        std::fprintf(stderr, "trackbike: screenshot %s not written\n", options->screenshotFile.c_str());
        return 1;
    }
    return 0;
}
