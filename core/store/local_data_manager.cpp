#include "core/store/local_data_manager.h"

#include "core/store/store_file_format.h"
#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "services/identity/device_id.h"

#include <filesystem>
#include <system_error>

LocalDataManager::LocalDataManager(std::string folderPath) : folderPath_(std::move(folderPath)) {
    if (engine::Singleton<LocalDataManager>::Get() != nullptr) return;
    Load();
    // Only a store whose file was read, or that has none yet, serves the game; after a failed load the game
    // runs on defaults and the file stays as it is.
    if (data_) engine::Singleton<LocalDataManager>::Claim(this);
}

LocalDataManager::LocalDataManager() : LocalDataManager(engine::Application::PersistentDataPath().string()) {}

LocalDataManager::~LocalDataManager() {
    engine::Singleton<LocalDataManager>::Release(this);
}

std::optional<std::string> LocalDataManager::PlayfabCustomID() const {
    return GetData<std::optional<std::string>>("jjjjjsad", DeviceIdentifier());
}

std::string LocalDataManager::DeviceIdentifier() {
    // The machine id does not change while the game runs.
    static const std::string id = services::AppScopedDeviceId("trackbike");
    return id;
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
    if (!isSaving_) {
        isSaving_ = true;
        // The frame of the change: the running engine's, else the one after the last frame seen.
        scheduledFrame_ = engine::Engine::Current() ? engine::Time::frameCount() : lastFrame_ + 1;
    }
}

void LocalDataManager::OnFrameEnd(long long frame) {
    lastFrame_ = frame;
    if (isSaving_ && frame > scheduledFrame_) {
        isSaving_ = false;
        Save();
    }
}

void LocalDataManager::ReportParseError(std::string_view key, std::string_view error) {
    engine::Log::Error("ERROR PARSING DATA: " + std::string(key));
    // The reader's message can quote the text, which may be long.
    engine::Log::Error(error.substr(0, 300));
}

void LocalDataManager::Load() {
    const std::string path = FilePath();
    data_.reset();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        data_ = StoreDictionary{};
        return;
    }
    // Anything else that cannot be looked at (a loop of links, an input-output error) may hide a save:
    // refuse to write over it.
    if (ec) {
        engine::Log::Error("Could not read save data " + path + ": " + ec.message());
        return;
    }
    // A FIFO or a device in its place would block the read or feed it for ever.
    if (status.type() != std::filesystem::file_type::regular) {
        engine::Log::Error("Could not read save data " + path + ": not a regular file");
        return;
    }
    try {
        const std::optional<std::string> bytes = engine::ReadFileToString(path);
        if (!bytes) {
            engine::Log::Error("Could not read save data " + path);
            return;
        }
        std::string error;
        data_ = store_file::Decode(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), error);
        if (!data_) engine::Log::Error("Could not load save data " + path + ": " + error);
    } catch (const std::exception& e) {
        data_.reset();
        engine::Log::Error("Could not load save data " + path + ": " + e.what());
    }
}

void LocalDataManager::Save() {
    // After a failed load the unreadable file stays as it was.
    if (!data_) return;
    const std::vector<std::uint8_t> bytes = store_file::Encode(*data_);
    std::string error;
    // Missing folders are created; a crash mid-write leaves the previous file whole.
    const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!engine::WriteFileAtomic(FilePath(), contents, &error))
        engine::Log::Error("Could not save data: " + error);
}
