/*
 * Works out the per-user folders from the environment and picks a data folder out of the command
 * line. Each folder takes its XDG variable when that holds an absolute path, and otherwise a fixed
 * name under the home folder. The paths are only computed here; nothing is created on disk.
 */
#include "engine/app/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // No usable HOME: ask the password database.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        // The entry's text lives in buf, so the path must be built before this function returns.
        return result->pw_dir;
    }
    // Last resort when neither source gives an absolute home.
    return std::filesystem::current_path();
}

std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(variable); v != nullptr && v[0] == '/') return std::filesystem::path(v);
    return HomeFolder() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path UserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / kAppFolderName;
}

std::filesystem::path UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / kAppFolderName;
}

std::filesystem::path UserDesktopFolder() {
    return XdgFolder("XDG_DESKTOP_DIR", "Desktop");
}

std::filesystem::path DefaultPreferencesFile() {
    return UserConfigFolder() / "prefs.json";
}

std::optional<std::filesystem::path> FindDataDirArgument(int argc, const char* const* argv) {
    constexpr std::string_view flag = "--data-dir";
    std::optional<std::filesystem::path> found;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A later flag replaces an earlier one, so "--data-dir a --data-dir=b" gives b. A flag
        // with no value, either last in the list or ending in "=", is ignored.
        if (arg == flag && i + 1 < argc) {
            // Steps over the value so that it is not examined as a flag itself.
            found = argv[++i];
        } else if (arg.size() > flag.size() + 1 && arg.substr(0, flag.size()) == flag &&
                   arg[flag.size()] == '=') {
            found = std::string(arg.substr(flag.size() + 1));
        }
    }
    return found;
}

}  // namespace engine
