/*
 * Checks the process-wide services around the application: the stored device identifier, the
 * region taken from the locale, the default folders, and the pause and quit notifications. Much of
 * this state is static or lives in environment variables, so it outlasts a single test. The tests
 * therefore point paths into a temporary folder, change variables through ScopedEnv, and clear the
 * application state when they are done with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/app/app_paths.h"
#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/app/device_info.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing_support::TempFolder;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // A null value unsets the variable. Only the first call for a name saves the old value, so a
    // test can set LANG several times and still get back what was there before it began. The text
    // is copied because the pointer from getenv may not survive the setenv that follows.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    // nullopt means the variable was not set at all, which the destructor restores with unsetenv;
    // an empty string is a value of its own.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DeviceInfoTest, IdentifierIsMadeOnceAndKeptInTheDataFolder) {
    TempFolder dir;
    Application::SetPersistentDataPath(dir / "data");
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);
    EXPECT_EQ(ReadFileToString(dir / "data" / "device_id"), id + "\n");

    // A "restart": a folder that already holds an identifier gives that one back.
    const std::string stored = "0123456789abcdef0123456789abcdef";
    // The file ends in a newline but the identifier comes back without it, so the 32 digits alone
    // are compared.
    ASSERT_TRUE(WriteFileAtomic(dir / "second" / "device_id", stored + "\n"));
    Application::SetPersistentDataPath(dir / "second");
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), stored);

    // Another folder gets its own random identifier.
    Application::SetPersistentDataPath(dir / "third");
    const std::string third = DeviceInfo::UniqueIdentifier();
    EXPECT_NE(third, id);

    // A malformed file is replaced.
    ASSERT_TRUE(WriteFileAtomic(dir / "fourth" / "device_id", "not-an-id"));
    Application::SetPersistentDataPath(dir / "fourth");
    // The capture has to exist before the identifier is asked for, since the warning is logged
    // during that call.
    LogCapture log;
    const std::string fresh = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "malformed"), 1u);
    EXPECT_EQ(ReadFileToString(dir / "fourth" / "device_id"), fresh + "\n");
    // The path is static and would otherwise still point into this test's temporary folder when a
    // later test runs.
    Application::ClearPersistentDataPath();
}

TEST(DeviceInfoTest, RegionFromTheLocale) {
    struct Case {
        const char* locale;
        const char* region;
    };
    // The region is the two letters after the underscore, put in upper case, with any suffix from
    // "." or "@" ignored: "de_at" gives AT. With no such pair, as in "fr" or "xx_123", the result
    // is US.
    const Case cases[] = {
        {"fi_FI.UTF-8", "FI"}, {"pt_BR@euro", "BR"}, {"de_at", "AT"}, {"en_GB", "GB"},  {"C", "US"},
        {"POSIX", "US"},       {"fr", "US"},         {"", "US"},      {"xx_123", "US"}, {"C.UTF-8", "US"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceInfo::RegionFromLocale(c.locale), c.region) << c.locale;

    ScopedEnv env;
    // All three variables are cleared first so that the locale of the machine running the test
    // cannot decide the result.
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", nullptr);
    EXPECT_EQ(DeviceInfo::Region(), "US");
    env.Set("LANG", "sv_SE.UTF-8");
    EXPECT_EQ(DeviceInfo::Region(), "SE");
    // Each variable is set while the weaker ones keep their values, which proves the order: LC_ALL
    // beats LC_MESSAGES, and that beats LANG.
    env.Set("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(DeviceInfo::Region(), "JP");
    env.Set("LC_ALL", "fi_FI.UTF-8");
    EXPECT_EQ(DeviceInfo::Region(), "FI");
    EXPECT_EQ(DeviceInfo::Platform(), "Linux");
    EXPECT_EQ(DeviceInfo::AppVersion(), TB_APP_VERSION);
}

TEST(AppPathsTest, XdgFoldersAndDataDirArgument) {
    ScopedEnv env;
    env.Set("HOME", "/home/rider");
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DefaultPreferencesFile(), "/home/rider/.config/trackbike/prefs.json");
    EXPECT_EQ(UserDataFolder(), "/home/rider/.local/share/trackbike");
    env.Set("XDG_CONFIG_HOME", "/cfg");
    env.Set("XDG_DATA_HOME", "/data");
    EXPECT_EQ(DefaultPreferencesFile(), "/cfg/trackbike/prefs.json");
    EXPECT_EQ(UserDataFolder(), "/data/trackbike");
    env.Set("XDG_DATA_HOME", "relative/path");  // not absolute: ignored
    EXPECT_EQ(UserDataFolder(), "/home/rider/.local/share/trackbike");

    const char* args[] = {"game", "--headless", "--data-dir", "/tmp/run1", "--frames", "5"};
    EXPECT_EQ(FindDataDirArgument(6, args), std::filesystem::path("/tmp/run1"));
    const char* joined[] = {"game", "--data-dir=/tmp/run2"};
    EXPECT_EQ(FindDataDirArgument(2, joined), std::filesystem::path("/tmp/run2"));
    // The flag is the last argument, so there is no value to take and the search gives nullopt.
    const char* dangling[] = {"game", "--data-dir"};
    EXPECT_EQ(FindDataDirArgument(2, dangling), std::nullopt);
}

TEST(ApplicationTest, PauseAndQuitNotifications) {
    TempFolder dir;
    Application::ResetState();
    Preferences::UseFile(dir / "prefs.json");
    std::vector<std::string> calls;
    const auto pauseSub =
        Application::OnPause().Subscribe([&](bool p) { calls.push_back(p ? "pause" : "resume"); });
    const auto quitSub = Application::OnQuit().Subscribe([&] {
        calls.push_back("quit");
        Preferences::SetInt("savedOnQuit", 1);  // must still reach the disk
    });

    // No Save is called here; the pause notification itself has to write the value. The check
    // below opens a second store on the same file, so it sees what is on disk and not what is in
    // memory.
    Preferences::SetInt("beforePause", 1);
    Application::NotifyPause(true);
    Application::NotifyPause(true);  // no change, no event
    EXPECT_EQ(PreferenceStore(dir / "prefs.json").GetInt("beforePause"), 1);
    Application::NotifyPause(false);
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    // The application is running at this point, so a pause event has to come before the quit
    // event. The value set inside the quit callback is found on disk afterwards, so the saving
    // must follow the callbacks.
    Application::NotifyQuit();
    Application::NotifyQuit();  // once only
    EXPECT_EQ(calls,
              (std::vector<std::string>{"pause", "resume", "pause", "quit"}));  // paused before quitting
    EXPECT_EQ(PreferenceStore(dir / "prefs.json").GetInt("savedOnQuit"), 1);

    // Both callbacks hold a reference to the local calls vector, so they must be removed before it
    // goes out of scope.
    Application::OnPause().Unsubscribe(pauseSub);
    Application::OnQuit().Unsubscribe(quitSub);
    Application::ResetState();
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST(ApplicationTest, DataFolderIsCreatedOnDemand) {
    TempFolder dir;
    Application::SetPersistentDataPath(dir / "a" / "b");
    // Setting the path creates nothing; asking for it does, parents included. This check must
    // therefore come before the first PersistentDataPath call.
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_EQ(Application::PersistentDataPath(), dir / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
    Application::ClearPersistentDataPath();
    ScopedEnv env;
    env.Set("XDG_DATA_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(Application::PersistentDataPath(), dir / "xdg" / "trackbike");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "trackbike"));
}

}  // namespace
}  // namespace engine
