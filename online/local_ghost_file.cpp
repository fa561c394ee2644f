/*
 * Stores one ghost drive per level as a JSON file and reads it back. Save compresses the drive,
 * turns the record into text and writes it atomically; Load takes the reverse path, from
 * size-capped text through the record to the decompressed drive. Both get the path from FilePath,
 * so they agree on where a level's file is.
 */
#include "online/local_ghost_file.h"

#include <string>
#include <system_error>

#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "online/firebase_db.h"

namespace local_ghost {

std::filesystem::path FolderPath() {
    return engine::Application::PersistentDataPath() / (FirebaseDb::AppVersion() + "_Drives");
}

std::filesystem::path FilePath(int levelIndex) {
    return FolderPath() / std::to_string(levelIndex);
}

bool Save(int levelIndex, const TrackData& drive) {
    // Compression comes before any file access, so a drive without samples leaves the existing
    // ghost as it was.
    const std::optional<TrackDataCompressed> compressed = drive.GetCompressed();
    if (!compressed) {
        engine::Log::Error("Local ghost not saved: the drive has no samples");
        return false;
    }
    std::string error;
    if (!engine::WriteFileAtomic(FilePath(levelIndex), WriteJson(*compressed), &error)) {
        engine::Log::Error("Local ghost not saved: " + error);
        return false;
    }
    return true;
}

std::optional<TrackData> Load(int levelIndex) {
    const std::filesystem::path path = FilePath(levelIndex);
    std::error_code ec;
    // With an error code passed in, exists does not throw; a failed check counts as no ghost.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const std::optional<std::string> text = engine::ReadFileToString(path, kMaxFileBytes);
    if (!text) {
        engine::Log::Error("Local ghost " + path.string() + " could not be read (or is too large)");
        return std::nullopt;
    }
    TrackDataCompressed record;
    std::string error;
    if (!ReadJson(*text, record, error)) {
        engine::Log::Error("Local ghost " + path.string() + " does not parse: " + error);
        return std::nullopt;
    }
    return record.GetDecompressed();  // logs its own reason when the drive inside is damaged
}

}  // namespace local_ghost
