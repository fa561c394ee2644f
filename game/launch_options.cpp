#include "game/launch_options.h"

#include <charconv>
#include <string_view>

namespace {

bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* LaunchUsage() {
    return "usage: trackbike [--headless] [--frames N] [--data-dir DIR] [--level N] [--input FILE]\n"
           "                 [--scene PATH [--spawn NAME]] [--screenshot FILE] [--dev] [--help]\n";
}

std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error) {
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto take = [&](std::string_view& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless" && !hasValue) {
            o.headless = true;
        } else if (arg == "--dev" && !hasValue) {
            o.dev = true;
        } else if (arg == "--help" && !hasValue) {
            o.help = true;
        } else if (arg == "--frames") {
            if (!take(v)) return std::nullopt;
            if (!ParseInt(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, 0 or more";
                return std::nullopt;
            }
        } else if (arg == "--level") {
            int level = 0;
            if (!take(v)) return std::nullopt;
            if (!ParseInt(v, level) || level < 0) {
                error = "--level needs a level index, 0 or more";
                return std::nullopt;
            }
            o.level = level;
        } else if (arg == "--data-dir" || arg == "--input" || arg == "--screenshot" || arg == "--scene" ||
                   arg == "--spawn") {
            if (!take(v)) return std::nullopt;
            if (v.empty()) {
                error = std::string(arg) + " needs a path";
                return std::nullopt;
            }
            std::string& target = arg == "--data-dir" ? o.dataDir
                                  : arg == "--input"  ? o.inputFile
                                  : arg == "--scene"  ? o.scene
                                  : arg == "--spawn"  ? o.spawn
                                                      : o.screenshotFile;
            target = std::string(v);
        } else {
            error = "unknown option " + std::string(argv[i]);
            return std::nullopt;
        }
    }
    return o;
}
