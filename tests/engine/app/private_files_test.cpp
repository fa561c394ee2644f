/*
 * Checks how the engine writes, reads and cleans up files against a real file system: what happens
 * when a FIFO stands where a file should be, which permission bits new files and folders get, and
 * which leftover temporaries a start removes. Each test works inside its own TempFolder and calls
 * the file helpers directly, then goes through PreferenceStore or Application to show that the
 * higher layers behave the same way. The data path set on Application is shared static state, so a
 * test that sets it clears it again before its folder disappears.
 */
#include "engine/app/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/app/preference_store.h"
#include "engine/base/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing_support::TempFolder;

mode_t ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so the
    // result compares directly with an octal mode such as 0600.
    return st.st_mode & 07777;
}

void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

// Runs work, which touches the FIFO at fifo; true when it returned on its own. When it blocks instead, the
// FIFO's other end is opened to let it go, so a regression fails the test rather than hanging it.
bool ReturnsWithoutBlocking(const std::filesystem::path& fifo, const std::function<void()>& work) {
    // A future from std::async waits in its destructor, so simply returning after the timeout
    // would still hang on a blocked worker; it has to be released first.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return true;
    // The write end comes first to release a worker stuck opening the FIFO for reading. With no
    // reader present that open fails at once, and the read end then releases a worker stuck
    // opening for writing.
    for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
        const int fd = ::open(fifo.c_str(), flags);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    return false;
}

TEST(PrivateFilesTest, AFifoInPlaceOfAFileIsAnErrorNotAHang) {
    TempFolder dir;
    const auto fifo = dir / "prefs.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // Starting from a value lets the check below tell a returned nullopt from a read that did not
    // assign anything.
    std::optional<std::string> read = "unset";
    EXPECT_TRUE(ReturnsWithoutBlocking(fifo, [&] { read = ReadFileToString(fifo); }));
    EXPECT_EQ(read, std::nullopt);

    std::string error;
    bool appended = true;
    EXPECT_TRUE(ReturnsWithoutBlocking(fifo, [&] { appended = AppendToFile(fifo, "line\n", &error); }));
    EXPECT_FALSE(appended);
    EXPECT_EQ(error, fifo.string() + " is not a regular file");

    // The preference store sets the FIFO aside, starts empty and saves a regular file in its place.
    LogCapture log;
    EXPECT_TRUE(ReturnsWithoutBlocking(fifo, [&] {
        PreferenceStore prefs(fifo);
        prefs.SetInt("Level", 3);
        EXPECT_TRUE(prefs.Save());
    }));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("is not a regular file"), std::string::npos) << log.Lines()[0];
    // A second store built on the same path has to load from disk, so the 3 shows that Save
    // reached a regular file.
    EXPECT_EQ(PreferenceStore(fifo).GetInt("Level"), 3);
}

TEST(PrivateFilesTest, NewFilesAndFoldersAreThePlayersAloneAndASaveKeepsTheMode) {
    TempFolder dir;
    const auto file = dir / "new" / "deeper" / "save.dat";
    ASSERT_TRUE(WriteFileAtomic(file, "one"));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(dir / "new"), 0700u);
    EXPECT_EQ(ModeOf(dir / "new" / "deeper"), 0700u);

    // 0640 differs from the 0600 that a new file gets, so a save that replaced the file without
    // copying its mode would show up here.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(file, "two"));
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_EQ(ReadFileToString(file), "two");

    // A folder that was there already keeps its mode.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_TRUE(AppendToFile(dir / "log.txt", "a\n"));
    ASSERT_TRUE(AppendToFile(dir / "log.txt", "b\n"));
    EXPECT_EQ(ReadFileToString(dir / "log.txt"), "a\nb\n");
    EXPECT_EQ(ModeOf(dir / "log.txt"), 0600u);
    EXPECT_EQ(ModeOf(dir.Path()), 0755u);

    Application::SetPersistentDataPath(dir / "data");
    // Called for its side effect: asking for the path is what creates the folder.
    Application::PersistentDataPath();
    EXPECT_EQ(ModeOf(dir / "data"), 0700u);
    Application::ClearPersistentDataPath();

    std::string error;
    WriteText(dir / "plain", "x");
    EXPECT_FALSE(CreatePrivateFolders(dir / "plain" / "sub", &error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    // The target is an existing folder, which cannot be appended to.
    EXPECT_FALSE(AppendToFile(dir / "new", "x", &error));
}

TEST(PrivateFilesTest, TemporariesOfAKilledSaveGoAtTheNextStart) {
    TempFolder dir;
    // No process has an id this large; this process and pid 1 are running.
    const std::string dead = ".save.dat.tmp-2147483000-0";
    const std::string mine = ".save.dat.tmp-" + std::to_string(::getpid()) + "-7";
    const std::string running = ".save.dat.tmp-1-0";
    for (const std::string& name : {dead, mine, running, std::string("save.dat"), std::string(".tmp-5-5"),
                                    std::string(".notes.tmp-2147483000-x")})
        WriteText(dir / name, "x");

    // One removal is expected, for the dead process. The others stay because their process is
    // alive, or because the name is not a full temporary name: no saved file's name in front, or a
    // last part that is not a number.
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / dead));
    for (const std::string& kept : {mine, running, std::string("save.dat"), std::string(".tmp-5-5"),
                                    std::string(".notes.tmp-2147483000-x")})
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;

    // The data folder and the preference store sweep their own folder.
    WriteText(dir / dead, "x");
    Application::SetPersistentDataPath(dir.Path());
    Application::PersistentDataPath();
    Application::ClearPersistentDataPath();
    EXPECT_FALSE(std::filesystem::exists(dir / dead));
    std::filesystem::create_directories(dir / "config");
    WriteText(dir / "config" / ".prefs.json.tmp-2147483000-3", "{");
    // Constructing the store is enough to trigger the sweep; nothing is loaded or saved
    // explicitly.
    PreferenceStore prefs(dir / "config" / "prefs.json");
    EXPECT_FALSE(std::filesystem::exists(dir / "config" / ".prefs.json.tmp-2147483000-3"));
}

}  // namespace
}  // namespace engine
