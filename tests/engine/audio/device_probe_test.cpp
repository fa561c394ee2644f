// Runs without ALSOFT_DRIVERS=null, so that the real device probe runs: on a machine with no sound card
// it fails, and then the game, not the sound libraries, must say so.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/openal_backend.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// What fn writes to stderr (file descriptor 2).
template <class Fn>
std::string CaptureStderr(Fn fn) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tb-stderr-" + std::to_string(::getpid()));
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    fn();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::filesystem::remove(file);
    return text.str();
}

TEST(AudioDeviceProbeTest, NoSoundDeviceIsOneLineOfOurOwn) {
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("ALSOFT_LOGLEVEL");
    LogCapture log;
    std::unique_ptr<AudioBackend> backend;
    const std::string noise = CaptureStderr([&] { backend = CreateAudioBackend(); });
    EXPECT_EQ(noise, "");
    if (backend->Name() == "null") {
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Audio: no output device found, sound is off"});
    } else {
        EXPECT_TRUE(log.Lines().empty());
    }
}

}  // namespace
}  // namespace engine
