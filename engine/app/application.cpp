#include "engine/app/application.h"

#include <optional>
#include <system_error>

#include "engine/app/app_paths.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"

namespace engine {
namespace {

std::optional<std::filesystem::path>& DataOverride() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

}  // namespace

Event<bool>& Application::OnPause() {
    static Event<bool> event;
    return event;
}

Event<>& Application::OnQuit() {
    static Event<> event;
    return event;
}

void Application::NotifyPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    OnPause().Invoke(paused);
    // The process may be killed while in the background.
    if (paused) Preferences::Save();
}

void Application::NotifyQuit() {
    if (quitNotified_) return;
    quitNotified_ = true;
    OnQuit().Invoke();
    Preferences::Save();
}

std::filesystem::path Application::PersistentDataPath() {
    const std::filesystem::path folder = DataOverride() ? *DataOverride() : UserDataFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("Cannot create the data folder {}: {}", folder.string(), ec.message());
    return folder;
}

void Application::SetPersistentDataPath(const std::filesystem::path& folder) {
    DataOverride() = folder;
}

void Application::ClearPersistentDataPath() {
    DataOverride().reset();
}

void Application::ResetState() {
    quitRequested_ = false;
    playing_ = false;
    paused_ = false;
    quitNotified_ = false;
}

}  // namespace engine
