#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/event.h"

namespace engine {

// Process-level facts and notifications. The window reports a pause when it loses the focus or is minimised;
// the main loop reports the quit. Game code listens (behaviours through OnApplicationPause/Quit).
// Main thread only.
class Application {
public:
    // Raised with true when the app loses the foreground (window hidden or minimised) and with false
    // when it comes back; only on a change. Preferences are saved on a pause.
    static Event<bool>& OnPause();
    // Raised once when the app is about to exit, after a pause notice if the app was not paused already;
    // preferences are saved after the handlers. Engines pass both notices on to their behaviours.
    static Event<>& OnQuit();

    // Asks the main loop to stop after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool IsQuitRequested() { return quitRequested_; }
    // Quit, and have the process end with this failure status (non-zero); the first status given stays.
    static void QuitWithStatus(int status) {
        if (exitStatus_ == 0) exitStatus_ = status;
        quitRequested_ = true;
    }
    // 0 unless QuitWithStatus was called.
    static int ExitStatus() { return exitStatus_; }

    // True while the main loop runs frames.
    static bool isPlaying() { return playing_; }
    static void SetPlaying(bool playing) { playing_ = playing; }
    static bool IsPaused() { return paused_; }

    // Called by the window layer / main loop.
    static void NotifyPause(bool paused);
    static void NotifyQuit();

    // The persistent data folder: the --data-dir override if set, else UserDataFolder(). Created
    // (with parents, mode 0700) on each call if missing; a failure is logged and the path still returned.
    // The first call for a folder removes the temporaries that saves killed mid-write left in it.
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& folder);
    // Back to UserDataFolder().
    static void ClearPersistentDataPath();

    // Opens an https address in the user's browser; false (and a log line) for any other address or
    // without a window that can open one.
    static bool OpenURL(std::string_view url);
    // The window installs the opener while it exists; empty removes it.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    static std::string version() { return TB_APP_VERSION; }
    static std::string platform() { return "Linux"; }

    // Clears the quit, pause and playing flags and the exit status (a fresh run; used by tests). Subscribers
    // stay.
    static void ResetState();

private:
    static inline bool quitRequested_ = false;
    static inline bool playing_ = false;
    static inline bool paused_ = false;
    static inline bool quitNotified_ = false;
    static inline int exitStatus_ = 0;
};

}  // namespace engine
