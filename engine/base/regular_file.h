#pragma once
// Reading files that come from outside (saves, preferences, scripts) without trusting what the path names:
// only a regular file is read, and opening never blocks, so a FIFO or a device in its place is an error
// rather than a hang.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A read-only descriptor of path when it is a regular file (after symbolic links), else -1 with a reason in
// *error. The caller closes it. Reasons read after the path or "it": "does not exist", "is a folder, not a
// file", "is not a regular file", "is larger than N bytes", "cannot be read (why)".
int OpenRegularFile(const std::filesystem::path& path, std::string* error = nullptr);

// The whole of a regular file; nothing, with a reason in *error, when it cannot be opened or read, is not a
// regular file or is larger than maxBytes.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* error = nullptr);

}  // namespace engine
