#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Folder name of the game under the user's config and data homes.
inline constexpr std::string_view kAppFolderName = "trackbike";

// $XDG_CONFIG_HOME/trackbike, or ~/.config/trackbike (relative XDG values are ignored, as the XDG
// rules say).
std::filesystem::path UserConfigFolder();
// $XDG_DATA_HOME/trackbike, or ~/.local/share/trackbike.
std::filesystem::path UserDataFolder();
// $XDG_DESKTOP_DIR, or ~/Desktop.
std::filesystem::path UserDesktopFolder();
// UserConfigFolder() / "prefs.json".
std::filesystem::path DefaultPreferencesFile();

// The value of "--data-dir DIR" or "--data-dir=DIR" among the arguments, if present.
std::optional<std::filesystem::path> FindDataDirArgument(int argc, const char* const* argv);

}  // namespace engine
