/*
 * Checks that an atomic write replaces the whole content or leaves the old file alone, with no
 * temporary left behind either way, and that reading reports a missing or oversized file as
 * nullopt.
 */
#include "engine/app/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace engine {
namespace {

using testing_support::TempFolder;

// Counts the direct entries of a folder, subfolders included, so that a leftover temporary shows
// up as one too many.
std::size_t FileCount(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(AtomicFileTest, WritesReplacesAndLeavesNoTemporaries) {
    TempFolder dir;
    const auto file = dir / "nested" / "data.txt";
    ASSERT_TRUE(WriteFileAtomic(file, "first"));
    EXPECT_EQ(ReadFileToString(file), "first");
    const std::string big(200000, 'x');
    ASSERT_TRUE(WriteFileAtomic(file, big));
    EXPECT_EQ(ReadFileToString(file), big);
    // The explicit length of 9 keeps the zero byte and what follows; without it the string would
    // end after "with".
    ASSERT_TRUE(WriteFileAtomic(file, std::string("with\0zero", 9)));
    EXPECT_EQ(ReadFileToString(file)->size(), 9u);
    EXPECT_EQ(FileCount(dir / "nested"), 1u);
}

TEST(AtomicFileTest, FailureKeepsTheOldFile) {
    TempFolder dir;
    const auto file = dir / "data.txt";
    ASSERT_TRUE(WriteFileAtomic(file, "old"));
    // A folder in the way of the rename.
    std::filesystem::create_directories(dir / "taken");
    std::filesystem::create_directories(dir / "taken" / "inside");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir / "taken", "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileCount(dir.Path()), 2u);  // data.txt and taken; no temporary left
    EXPECT_EQ(ReadFileToString(file), "old");
}

TEST(AtomicFileTest, ReadLimits) {
    TempFolder dir;
    EXPECT_EQ(ReadFileToString(dir / "missing"), std::nullopt);
    ASSERT_TRUE(WriteFileAtomic(dir / "f", "12345"));
    // The limit is inclusive: five bytes pass a limit of 5, while a limit of 4 gives nullopt and
    // not a shortened text.
    EXPECT_EQ(ReadFileToString(dir / "f", 4), std::nullopt);
    EXPECT_EQ(ReadFileToString(dir / "f", 5), "12345");
}

}  // namespace
}  // namespace engine
