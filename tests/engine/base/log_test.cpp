/*
 * Checks where log lines go: to the innermost living capture, or to stderr when there is none.
 * Each test logs through the static Log functions and reads back what arrived. Destroying a
 * capture hands logging back to the one outside it, so scopes matter here.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(LogTest, CaptureRecordsLevelsAndFormattedText) {
    LogCapture capture;
    Log::Info("plain 100%");
    Log::Warning("lap {} took {} s", 2, 31.25f);
    Log::Error(std::string("ERHE!!"));
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, LogLevel::Info);
    EXPECT_EQ(entries[0].text, "plain 100%");
    EXPECT_EQ(entries[1].level, LogLevel::Warning);
    EXPECT_EQ(entries[1].text, "lap 2 took 31.25 s");
    // Count matches part of the text, and the level must match too: the "lap" line was a warning,
    // so it is not counted as an error.
    EXPECT_EQ(capture.Count(LogLevel::Error, "ERHE"), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error, "lap"), 0u);
    EXPECT_TRUE(capture.Contains("took"));
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(LogTest, InnermostCaptureWinsAndOuterResumes) {
    LogCapture outer;
    Log::Info("one");
    {
        LogCapture inner;
        Log::Info("two");
        EXPECT_EQ(inner.Lines(), (std::vector<std::string>{"two"}));
    }
    Log::Info("three");
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"one", "three"}));
}

TEST(LogTest, MinimumLevelDropsLowerLines) {
    LogCapture capture;
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("hidden");
    Log::Warning("shown");
    // The minimum level outlives the capture; left at Warning, it would hide Info lines from later
    // tests.
    Log::SetMinimumLevel(LogLevel::Info);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"shown"}));
}

TEST(LogTest, DefaultSinkWritesLevelAndTextToStderr) {
    // No LogCapture may be alive here, since it would take the line before stderr.
    testing::internal::CaptureStderr();
    Log::Warning("to the console");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: to the console\n");
}

TEST(LogTest, LinesFromSeveralThreadsAreAllKept) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i)
                Log::Info("worker line");
        });
    for (auto& th : threads)
        th.join();
    // Joining first makes the count final: 4 threads * 250 lines.
    EXPECT_EQ(capture.Count("worker line"), 1000u);
}

}  // namespace
}  // namespace engine
