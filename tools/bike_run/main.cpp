// Drives a bike headless from a scripted input file and prints what happened.
//   bike_run --scene scenes/testground.json --input content/input/full_gas.txt [--bike T] [--frames N]
//   [--spawn NAME] [--spawn-position X Y Z] [--spawn-rotation X Y Z] [--trace EVERY]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "level/bike_run.h"

// Turns the command line into BikeRunOptions, loads the input script as text, runs the bike and
// prints the report to stdout. The exit code is 2 for bad usage or an unreadable input file, 1
// when the report says nothing was loaded, and 0 otherwise.
int main(int argc, char** argv) {
    BikeRunOptions options;
    std::string inputPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches no branch below and ends in the
        // usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--scene" && hasValue) {
            options.scene = argv[++i];
        } else if (arg == "--input" && hasValue) {
            inputPath = argv[++i];
        } else if (arg == "--bike" && hasValue) {
            options.bikeTemplate = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            // Text that is not a number gives 0 here, not an error.
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--spawn" && hasValue) {
            options.spawnPoint = argv[++i];
        } else if ((arg == "--spawn-position" || arg == "--spawn-rotation") && i + 3 < argc) {
            // Reads the three values without moving i; the skip by 3 follows, and the loop's
            // increment then reaches the next option.
            const engine::Vector3 v(std::strtof(argv[i + 1], nullptr), std::strtof(argv[i + 2], nullptr),
                                    std::strtof(argv[i + 3], nullptr));
            i += 3;
            if (arg == "--spawn-position") {
                options.spawnPosition = v;
            } else {
                options.spawnRotation = engine::Quaternion::Euler(v);
            }
        } else if (arg == "--trace" && hasValue) {
            // Accepted without effect, so command lines that carry --headless do not end in the
            // usage message.
            options.traceEvery = std::atoi(argv[++i]);
        } else if (arg == "--headless") {
        } else {
            std::fprintf(stderr,
                         "usage: bike_run --scene PATH --input FILE [--bike TEMPLATE] [--frames N] [--spawn "
                         "NAME]\n       [--spawn-position X Y Z] [--spawn-rotation X Y Z] [--trace EVERY]\n");
            return 2;
        }
    }
    // Without --input the script in the options keeps its default and the run still starts.
    if (!inputPath.empty()) {
        std::ifstream in(inputPath);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", inputPath.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        options.inputScript = text.str();
    }
    const BikeRunReport report = RunBike(options);
    std::fputs(report.ToText().c_str(), stdout);
    return report.loaded ? 0 : 1;
}
