/*
 * Holds the process-wide pause and quit state and tells listeners when it changes. NotifyQuit goes
 * through NotifyPause first, so a listener sees the pause before the quit, and preferences are
 * saved after each group of handlers. The data folder and the URL opener can be replaced at run
 * time; both sit in function-local statics, built on first use, so code running during static
 * initialisation can reach them.
 */
#include "engine/app/application.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "engine/app/app_paths.h"
#include "engine/app/atomic_file.h"
#include "engine/app/preferences.h"
#include "engine/app/private_files.h"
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

namespace {
std::function<bool(const std::string&)>& UrlOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
}  // namespace

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    UrlOpener() = std::move(opener);
}

bool Application::OpenURL(std::string_view url) {
    // Needs at least one character after the scheme and refuses spaces and control characters
    // anywhere. Without the unsigned cast, bytes above 0x7F could be negative and be refused as
    // control characters.
    const bool https =
        url.substr(0, 8) == "https://" && url.size() > 8 && std::none_of(url.begin(), url.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
        });
    if (!https) {
        Log::Error("Not an https address; nothing opened");
        return false;
    }
    if (!UrlOpener()) {
        Log::Info("No browser to open {}", std::string(url));
        return false;
    }
    return UrlOpener()(std::string(url));
}

void Application::NotifyPause(bool paused) {
    if (paused == paused_) return;
    // Set before the handlers run, so IsPaused() already gives the new state inside them.
    paused_ = paused;
    OnPause().Invoke(paused);
    // The process may be killed while in the background.
    if (paused) Preferences::Save();
}

void Application::NotifyQuit() {
    if (quitNotified_) return;
    // Set first, so a handler that leads back here cannot start a second quit.
    quitNotified_ = true;
    // As a phone app goes to the background before it is closed: what saves on a pause saves now too.
    NotifyPause(true);
    OnQuit().Invoke();
    // Saves again because the quit handlers may have changed preferences after the save made on
    // pause.
    Preferences::Save();
}

std::filesystem::path Application::PersistentDataPath() {
    const std::filesystem::path folder = DataOverride() ? *DataOverride() : UserDataFolder();
    std::string error;
    if (!CreatePrivateFolders(folder, &error)) {
        Log::Error("Cannot create the data folder: {}", error);
        return folder;
    }
    // Once per folder and run: what a save killed mid-write left behind.
    static std::mutex sweepMutex;
    static std::filesystem::path swept;
    std::lock_guard lock(sweepMutex);
    // Only the latest folder is remembered, so switching away and back sweeps again.
    if (swept != folder) {
        swept = folder;
        RemoveStaleTemporaries(folder);
    }
    return folder;
}

void Application::SetPersistentDataPath(const std::filesystem::path& folder) {
    DataOverride() = folder;
}

void Application::ClearPersistentDataPath() {
    DataOverride().reset();
}

// The data folder override and the URL opener also stay as they are.
void Application::ResetState() {
    quitRequested_ = false;
    playing_ = false;
    paused_ = false;
    quitNotified_ = false;
    exitStatus_ = 0;
}

}  // namespace engine
