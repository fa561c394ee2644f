/*
 * Exercises the embedded database, which keeps a JSON tree in an SQLite file or in memory and
 * answers through the main-thread queue. Operations are issued with a path and an optional
 * callback, and the queue has to be drained before an answer is seen. The tests cover persistence,
 * seeding from a content file, recovery from a damaged file, the size of the write-ahead log and
 * the permissions of the files on disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/cloudsave/local_cloud_save.h"
#include "tests/engine/app/temp_folder.h"
#include "tests/services/database_fixture.h"

namespace {

using namespace services;
using namespace services::testkit;
using engine::testing_support::TempFolder;
using nlohmann::json;

// Replaces whatever the file held, so a test can reuse one name for several contents. Binary mode
// keeps line endings as given, and the temporary stream is closed when the statement ends, so the
// text is on hand for the next reader.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(LocalDatabase, AnswersThroughTheQueueNeverInsideTheCall) {
    MainThreadQueue queue;
    LocalDatabase database(queue, ":memory:");
    int calls = 0;
    database.Set(Path("a"), 1, [&](const DbWriteResult&) { ++calls; });
    // The callback must not run inside Set: a caller may still be in the middle of its own work
    // there.
    EXPECT_EQ(calls, 0);
    queue.Drain();
    EXPECT_EQ(calls, 1);
}

TEST(LocalDatabase, KeepsItsTreeInTheFileAcrossRuns) {
    TempFolder folder;
    {
        // This database and its queue are gone before the file is opened again, so the second one
        // can know only what reached the file.
        MainThreadQueue queue;
        LocalDatabase database(queue, folder / "realtime.db");
        database.Set(Path("PROD/Stats/Settings"), json{{"AllLevelsStatsOn", "1"}});
        queue.Drain();
    }
    MainThreadQueue queue;
    LocalDatabase database(queue, folder / "realtime.db");
    const auto read =
        AwaitResult<DbReadResult>(queue, [&](auto done) { database.Get(Path("PROD/Stats/Settings"), done); });
    ASSERT_TRUE(read && read->Ok());
    EXPECT_EQ(read->value.Get(), (json{{"AllLevelsStatsOn", "1"}}));
}

TEST(LocalDatabase, ItsWriteAheadLogStaysBoundedAfterASeedCheckOfAFilledDatabase) {
    TempFolder folder;
    WriteFile(folder / "seed.json", R"({"a": 1})");
    MainThreadQueue queue;
    LocalDatabase database(queue, folder / "realtime.db");
    // This node makes the database non-empty, so the seed check below has to look into it and then
    // decline.
    database.Set(Path("b"), 2);
    queue.Drain();
    ASSERT_EQ(database.SeedIfEmpty(folder / "seed.json"), SeedOutcome::AlreadyFilled);
    const json drive{{"D", std::string(10'000, 'd')}};
    // Ten nodes are overwritten 60 times each, so the tree stays near 100 KB while the writes
    // carry 600 x 10,000 = 6,000,000 bytes even before page overhead. A log that was never
    // restarted would pass the limit below.
    for (int i = 0; i < 600; ++i)
        database.Set(Path("drives/D_" + std::to_string(i % 10)), drive);
    queue.Drain();
    // Checkpoints restart the log only while no statement holds a read open: then it stays near its
    // 1000-page threshold instead of growing with every write.
    EXPECT_LT(std::filesystem::file_size(folder / "realtime.db-wal"), 6u * 1024 * 1024);
}

TEST(LocalDatabase, SeedsAnEmptyDatabaseFromAContentFileOnlyOnce) {
    TempFolder folder;
    const auto seed = folder / "seed.json";
    WriteFile(seed, R"({"PROD": {"Multiplayer": {"Tournaments": {"Profiles": {"V_1": {"p_0": "abc"}}}}}})");
    MainThreadQueue queue;
    LocalDatabase database(queue, folder / "realtime.db");
    // A missing seed file changes nothing, so the database still counts as empty for the next
    // call.
    EXPECT_EQ(database.SeedIfEmpty(folder / "missing.json"), SeedOutcome::NoSeedFile);
    EXPECT_EQ(database.SeedIfEmpty(seed), SeedOutcome::Seeded);
    const auto read = AwaitResult<DbReadResult>(
        queue, [&](auto done) { database.Get(Path("PROD/Multiplayer/Tournaments/Profiles/V_1/p_0"), done); });
    EXPECT_EQ(read->value.Get(), "abc");

    // Overwrites the seeded "abc". A second seeding that ignored existing data would bring it back
    // and lose the player's value.
    database.Set(Path("PROD/Multiplayer/Tournaments/Profiles/V_1/p_0"), "mine");
    queue.Drain();
    EXPECT_EQ(database.SeedIfEmpty(seed), SeedOutcome::AlreadyFilled);
    const auto kept = AwaitResult<DbReadResult>(
        queue, [&](auto done) { database.Get(Path("PROD/Multiplayer/Tournaments/Profiles/V_1/p_0"), done); });
    EXPECT_EQ(kept->value.Get(), "mine");
}

TEST(LocalDatabase, ABadSeedFileLeavesTheDatabaseEmpty) {
    TempFolder folder;
    engine::LogCapture log;
    MainThreadQueue queue;
    LocalDatabase database(queue, ":memory:");
    // Three ways to be unusable: JSON that breaks off, a key with a dot in it, and arrays nested
    // dozens of levels deep. The second and third parse as JSON, so the content is checked as well
    // as the syntax.
    for (const char* text : {"{\"a\": ", "{\"bad.key\": 1}",
                             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"}) {
        WriteFile(folder / "seed.json", text);
        EXPECT_EQ(database.SeedIfEmpty(folder / "seed.json"), SeedOutcome::BadSeedFile) << text;
    }
    // The default path is the root. A null there shows that no part of a rejected seed was stored.
    const auto read = AwaitResult<DbReadResult>(queue, [&](auto done) { database.Get(DbPath(), done); });
    EXPECT_TRUE(read->value.IsNull());
}

TEST(LocalDatabase, AFileThatIsNotADatabaseIsMovedAsideAndANewOneMade) {
    TempFolder folder;
    // 4096 bytes of 'x' lack the header that SQLite expects at the start of its files.
    WriteFile(folder / "realtime.db", std::string(4096, 'x'));
    engine::LogCapture log;
    MainThreadQueue queue;
    LocalDatabase database(queue, folder / "realtime.db");
    // The unreadable file is renamed, not deleted, so its content can still be examined.
    EXPECT_TRUE(std::filesystem::exists(folder / "realtime.db.broken"));
    const auto written =
        AwaitResult<DbWriteResult>(queue, [&](auto done) { database.Set(Path("a"), 1, done); });
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->Ok()) << written->Describe();
}

TEST(LocalDatabase, ItsFilesAndTheAccountStoresAreThePlayersAlone) {
    TempFolder folder;
    MainThreadQueue queue;
    LocalDatabase database(queue, folder / "realtime.db");
    LocalCloudSave cloud(queue, folder / "cloudsave.db");
    // Both stores must have written before the folder is listed, or their write-ahead logs might
    // not exist yet and would escape the check.
    ASSERT_TRUE(AwaitResult<DbWriteResult>(queue, [&](auto done) { database.Set(Path("a"), 1, done); }));
    ASSERT_TRUE(AwaitResult<CloudLoginResult>(
        queue, [&](auto done) { cloud.LoginWithCustomId("player-one", true, done); }));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        SCOPED_TRACE(entry.path().string());
        ++files;
        // The mask covers read, write and execute for group and others, octal 077. A file with
        // mode 0600 leaves 0 after the mask, while 0644 would leave 044 and fail.
        const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
        EXPECT_EQ(entry.status().permissions() & others, std::filesystem::perms::none);
    }
    EXPECT_GE(files, 4);  // both databases and their write-ahead logs
}

}  // namespace
