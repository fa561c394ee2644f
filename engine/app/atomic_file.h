#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces path with contents so that a reader (or a crash) sees either the old file or the whole new
// one: writes a temporary file in the same folder, flushes and fsyncs it, renames it over path and
// fsyncs the folder. A new file is made with mode 0600, a replaced one keeps its mode; missing parent
// folders are created with mode 0700. On failure the old file is untouched, the temporary is removed,
// error (if given) says why, and false is returned.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                     std::string* error = nullptr);

// Removes the temporaries that WriteFileAtomic calls killed mid-write left in folder (those of processes
// that no longer run); returns how many. Call it at start-up for each folder the game writes into.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

// Whole file as bytes; nullopt when it cannot be opened or read, is not a regular file (a FIFO or a
// device in its place is never waited on) or is larger than maxBytes.
std::optional<std::string> ReadFileToString(const std::filesystem::path& path,
                                            std::size_t maxBytes = 64u * 1024u * 1024u);

}  // namespace engine
