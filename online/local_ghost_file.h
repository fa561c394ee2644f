#pragma once

#include <filesystem>
#include <optional>

#include "core/ghost/track_data.h"
#include "core/helpers/string_compression.h"

// The player's best run of each level, kept as "<data folder>/<AppVersion>_Drives/<level index>": the
// JSON of the drive's compressed record (keys T, K, D, P, B). Ghosts of other app versions sit in other
// folders and are never read.
namespace local_ghost {

// Three compressed texts at their cap, and the record around them; a larger file is refused unread.
inline constexpr std::size_t kMaxFileBytes = 3 * StringCompression::kMaxCompressedTextLength + 1024;

std::filesystem::path FolderPath();
std::filesystem::path FilePath(int levelIndex);

// Replaces the level's ghost (atomically: a reader or a crash sees the old file or the whole new one).
// False, after a log line, when the drive has no samples or the file cannot be written.
bool Save(int levelIndex, const TrackData& drive);

// The level's ghost; nothing when there is none (silently) or it cannot be read or decoded (one error
// line; the file stays until the next record replaces it).
std::optional<TrackData> Load(int levelIndex);

}  // namespace local_ghost
