// Plays one level headless from an input script, as the game does from a fresh data folder, and prints how
// the run ended: the finishing time and its stars against the level's targets. This is how the star times of
// a level are set (content/README.md).
// Usage: level_time LEVEL SCRIPT [--frames N] [--trace N]; exit status 0 when the run reached the goal as a
// victory. --trace prints the script frame, the run time and the bike's position and speed every N frames
// of the run, to time a script's presses to the places of a level.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/regular_file.h"
#include "level/level_script_run.h"

namespace {

constexpr std::size_t kMaxScriptBytes = 4 << 20;

int Usage() {
    std::fprintf(stderr, "usage: level_time LEVEL SCRIPT [--frames N] [--trace N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    LevelScriptRunOptions options;
    options.levelIndex = std::atoi(argv[1]);
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames") {
            options.frameLimit = std::atoi(argv[i + 1]);
        } else if (option == "--trace") {
            options.traceEvery = std::atoi(argv[i + 1]);
        } else {
            return Usage();
        }
    }
    std::string error;
    std::optional<std::string> script = engine::ReadRegularFile(argv[2], kMaxScriptBytes, &error);
    if (!script) {
        std::fprintf(stderr, "level_time: %s %s\n", argv[2], error.c_str());
        return 2;
    }
    options.inputScript = std::move(*script);
    options.trace = [](int frame, float time, engine::Vector3 p, float speedKMH) {
        std::printf("frame %d time %.2f position %.2f %.2f %.2f speed %.1f km/h\n", frame,
                    static_cast<double>(time), static_cast<double>(p.x), static_cast<double>(p.y),
                    static_cast<double>(p.z), static_cast<double>(speedKMH));
    };
    const LevelScriptRunReport report = RunLevelScript(options);
    if (!report.error.empty()) {
        std::fprintf(stderr, "level_time: %s\n", report.error.c_str());
        return 2;
    }
    std::printf("level %d: %s\n", options.levelIndex, report.ToText().c_str());
    return report.finished ? 0 : 1;
}
