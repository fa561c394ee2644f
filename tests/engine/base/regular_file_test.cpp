/*
 * Builds a scratch folder holding a file, a folder, a fifo and a link, then reads each by path
 * with a size limit. A refusal gives nullopt and puts its reason in the optional error string.
 */
#include "engine/base/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

TEST(RegularFileTest, ReadsOnlyRegularFilesAndSaysWhyNot) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tb-regular-file-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would already hold the fifo, and mkfifo
    // fails on an existing name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    std::ofstream(dir / "file") << "12345";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "file", dir / "link");

    // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
    EXPECT_EQ(ReadRegularFile(dir / "file", 5), "12345");
    // A link is judged by what it points to.
    EXPECT_EQ(ReadRegularFile(dir / "link", 5), "12345");
    const struct {
        const char* name;
        std::size_t limit;
        const char* reason;
    } refused[] = {
        {"missing", 100, "does not exist"},
        {"folder", 100, "is a folder, not a file"},
        {"fifo", 100, "is not a regular file"},  // opening it must not wait for a writer
        {"file", 4, "is larger than 4 bytes"},
    };
    for (const auto& c : refused) {
        std::string error;
        EXPECT_EQ(ReadRegularFile(dir / c.name, c.limit, &error), std::nullopt) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
