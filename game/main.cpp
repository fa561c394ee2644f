// The game executable: reads the project settings, runs the boot scene and then the frame loop.

#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "game/launch_options.h"

namespace {
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;  // fixed, so headless runs repeat exactly
}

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
