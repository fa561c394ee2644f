/*
 * Holds the save data in memory as text by key and writes it to one file. The first manager made
 * becomes the instance and loads the file; a later one does neither. StoreText changes the
 * dictionary and schedules a save, which OnFrameEnd carries out, so many changes close together
 * cost one write. When loading fails data_ has no value, and that blocks both changes and saves.
 */
#include "core/local_data_manager.h"

#include "core/atomic_file.h"
#include "core/platform_facts.h"
#include "core/resources.h"
#include "core/store_file_format.h"
#include "engine/base/log.h"

#include <sys/stat.h>

#include <cerrno>

LocalDataManager* LocalDataManager::instance_ = nullptr;

namespace {

// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    // Starts at 1 so that the leading '/' of an absolute path is not taken for an empty name:
    // "/a/b" makes "/a", then "/a/b".
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    // mkdir also reports EEXIST for a plain file of that name, so the end result is checked to be
    // a folder.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

LocalDataManager::LocalDataManager(std::string folderPath) : folderPath_(std::move(folderPath)) {
    if (instance_) return;
    instance_ = this;
    Load();
}

LocalDataManager::~LocalDataManager() {
    if (instance_ == this) instance_ = nullptr;
}

std::optional<std::string> LocalDataManager::PlayfabCustomID() const {
    return GetData<std::optional<std::string>>("jjjjjsad", platform_facts::DeviceUniqueIdentifier());
}

void LocalDataManager::StoreText(std::string text, std::string_view key) {
    if (!data_) {
        if (!refusedWriteLogged_) {
            engine::Log::Error("Save data was not loaded; changes are not stored this run");
            refusedWriteLogged_ = true;
        }
        return;
    }
    data_->Set(key, std::move(text));
    // Changes made while a save is pending join it and do not put it off.
    if (!isSaving_) {
        isSaving_ = true;
        scheduledFrame_ = lastFrame_ + 1;
    }
}

void LocalDataManager::OnFrameEnd(long long frame) {
    lastFrame_ = frame;
    // A change made after frame 10 has ended is scheduled for 11 and written at the end of frame
    // 12.
    if (isSaving_ && frame > scheduledFrame_) {
        isSaving_ = false;
        Save();
    }
}

void LocalDataManager::ReportParseError(std::string_view key, std::string_view error) {
    engine::Log::Error("ERROR PARSING DATA: " + std::string(key));
    engine::Log::Error(error);
}

void LocalDataManager::Load() {
    const std::string path = FilePath();
    struct stat st {};
    // A failed stat counts as no save yet and gives an empty store that can be saved. A file that
    // is there but cannot be read or decoded leaves data_ without a value instead, so Save does
    // not overwrite it.
    if (::stat(path.c_str(), &st) != 0) {
        data_ = StoreDictionary{};
        return;
    }
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        data_.reset();
        engine::Log::Error("Could not read save data " + path);
        return;
    }
    std::string error;
    data_ = store_file::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                               error);
    if (!data_) engine::Log::Error("Could not load save data " + path + ": " + error);
}

void LocalDataManager::Save() {
    // After a failed load the unreadable file stays as it was.
    if (!data_) return;
    if (!MakeFolders(folderPath_)) {
        engine::Log::Error("Could not create the data folder " + folderPath_);
        return;
    }
    const std::vector<std::uint8_t> bytes = store_file::Encode(*data_);
    std::string error;
    if (!WriteFileAtomically(FilePath(), bytes, error)) engine::Log::Error("Could not save data: " + error);
}
