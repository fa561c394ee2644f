// The game executable: reads the project settings, runs the boot scene and then the frame loop.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bike/bike_run.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "game/launch_options.h"

namespace {
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;  // fixed, so headless runs repeat exactly

// --scene: the player's bike on that scene, driven by the --input script one physics step per frame;
// prints what the rider did.
int DriveBike(const LaunchOptions& options) {
    BikeRunOptions drive;
    drive.scene = options.scene;
    if (!options.spawn.empty()) drive.spawnPoint = options.spawn;
    if (options.frames >= 0) drive.frames = options.frames;
    if (!options.inputFile.empty()) {
        std::ifstream in(options.inputFile);
        if (!in) {
            std::fprintf(stderr, "trackbike: cannot read %s\n", options.inputFile.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        drive.inputScript = text.str();
    }
    const BikeRunReport report = RunBike(drive);
    std::fputs(report.ToText().c_str(), report.loaded ? stdout : stderr);
    return report.loaded ? 0 : 1;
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

    if (!options->scene.empty()) return DriveBike(*options);

    const std::string contentDir = TB_CONTENT_DIR;
    std::optional<engine::ProjectSettings> settings =
        engine::ProjectSettings::LoadFile(contentDir + "/project.json");
    if (!settings) return 1;

    engine::EngineConfig config;
    config.contentDir = contentDir;
    config.settings = std::move(*settings);
    engine::Engine engine(std::move(config));

    if (!options->headless) engine::Log::Info("The game window is not built yet; running headless");

    if (!engine::SceneManager::LoadScene(0)) return 1;

    for (int frame = 0; !engine.QuitRequested() && (options->frames < 0 || frame < options->frames);
         ++frame) {
        engine.Frame(kHeadlessFrameTime);
    }
    return 0;
}
