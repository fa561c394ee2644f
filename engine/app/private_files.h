#pragma once
// Files the game keeps for the player (saves, preferences, logs) are the player's alone: folders it creates
// are 0700 and files 0600. Writes refuse anything but a regular file, without blocking on a FIFO.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Creates folder and its missing parents with mode 0700; folders already there keep their mode. False with a
// reason in *error when one cannot be made or a file is in the way.
bool CreatePrivateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

// Makes path an empty file with mode 0600 when nothing is there yet (a database before its first open: its
// journal files then take the same mode); a file already there is left as it is. False with a reason in
// *error when it cannot be made.
bool CreatePrivateFile(const std::filesystem::path& path, std::string* error = nullptr);

// Appends contents to path, creating it (mode 0600, missing folders 0700) when absent. False with a reason in
// *error when path is not a regular file or the write fails.
bool AppendToFile(const std::filesystem::path& path, std::string_view contents, std::string* error = nullptr);

}  // namespace engine
