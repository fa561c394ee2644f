/*
 * Checks the save store from its defaults through delayed writes and restarts to damaged files,
 * and the text form of dates. A setter changes the dictionary in memory at once; the file follows
 * when OnFrameEnd reaches the next frame, or directly on Save. The store tests work in a
 * TempFolder, and a new LocalDataManager on the same folder plays the part of a restart. Since one
 * living store holds Instance, the earlier store is scoped to end before the next is made.
 */
#include "core/store/local_data_manager.h"

#include "core/store/store_file_format.h"
#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// A missing file gives a marker text, so a comparison fails with a readable message.
std::string ReadFile(const std::string& path) {
    return engine::ReadFileToString(path).value_or("<missing>");
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before a store opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs frames [from, to] of the store's frame loop.
void RunFrames(LocalDataManager& store, long long from, long long to) {
    for (long long f = from; f <= to; ++f)
        store.OnFrameEnd(f);
}

TEST(LocalDataManager, FirstStartGivesEveryDefault) {
    TempFolder folder;
    LocalDataManager store(folder.Path());
    EXPECT_EQ(LocalDataManager::Instance(), &store);
    EXPECT_EQ(store.Coins(), 0);
    EXPECT_EQ(store.PlayerLevel(), 1);
    EXPECT_EQ(store.LastShownPlayerLevel(), 1);
    EXPECT_EQ(store.PlayerBikes(), std::vector<int>{1});
    EXPECT_EQ(store.LevelStars(), std::vector<int>{});
    EXPECT_EQ(store.LevelTimes(), std::vector<float>{});
    // These have no default. Null means that nothing was stored, which a caller can tell from the
    // empty list that LevelStars gives.
    EXPECT_FALSE(store.PlayerOwnedHeadItems());
    EXPECT_FALSE(store.LevelProgressRewardsClaimed());
    EXPECT_EQ(date_text::Write(store.LastFreeTicketReceivedTime()), "0001-01-01T00:00:00");
    EXPECT_TRUE(store.PlayfabCustomID());
    EXPECT_EQ(store.Data()->Count(), 0u);  // reading a default stores nothing
}

TEST(LocalDataManager, OneFileWriteInTheNextFrameCarriesEveryChange) {
    TempFolder folder;
    LocalDataManager store(folder.Path());
    // Idle frames come first so that the store has a current frame number. The changes then belong
    // to frame 4 and the write falls at the end of frame 5.
    RunFrames(store, 1, 3);
    store.SetCoins(5);
    store.SetGems(2);
    store.SetCoins(7);
    EXPECT_EQ(store.Coins(), 7);  // read back before any write
    RunFrames(store, 4, 4);       // the frame of the changes ends
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
    store.SetPlayerLevel(3);  // a change during the next frame joins the same write
    RunFrames(store, 5, 5);
    EXPECT_FALSE(store.IsSavePending());

    // Keys stand in the order they were first set, and Coins appears once with its last value. The
    // file is compared byte for byte, so the order matters.
    StoreDictionary expected;
    expected.Set("Coins", "7");
    expected.Set("Gems", "2");
    expected.Set("PlayerLevel", "3");
    const std::vector<std::uint8_t> bytes = store_file::Encode(expected);
    EXPECT_EQ(ReadFile(store.FilePath()), std::string(bytes.begin(), bytes.end()));
}

TEST(LocalDataManager, ValuesSurviveARestartInTheirJsonForms) {
    TempFolder folder;
    {
        LocalDataManager store(folder.Path());
        // 23.45 and 0.1 have no exact 32-bit form; they must be written short and still read back
        // as the same floats.
        store.SetLevelTimes(std::vector<float>{999999.0f, 23.45f, 0.1f});
        store.SetLevelProgressRewardsClaimed(std::map<int, bool>{{3, true}, {12, false}});
        store.SetLevelSecretCollectibles(std::map<int, std::string>{{85, "010"}});
        store.SetPlayerWornItems(std::vector<int>{1, 0, 3, 0, 0, 2});
        store.SetIapBought(true);
        store.SetPlayfabCustomID(std::string("say \"hi\"\n"));
        // A tick is 100 nanoseconds, so 1234567 ticks become the fraction .1234567.
        store.SetDailyTournamentRewardReceived(engine::DateTime::FromTicks(
            engine::DateTime(2026, 12, 18, 2, 16, 8).Ticks() + 1234567, engine::DateTimeKind::Utc));
        store.Save();
        EXPECT_EQ(*store.Data()->Find("LevelTimes"), "[999999.0,23.45,0.1]");
        EXPECT_EQ(*store.Data()->Find("LevelRewardsClaimed"), R"({"3":true,"12":false})");
        EXPECT_EQ(*store.Data()->Find("LevelSecretCollectibles"), R"({"85":"010"})");
        // Key texts are part of the file format. A renamed key would no longer find the value in
        // an existing save.
        EXPECT_EQ(*store.Data()->Find("jjjjjsad"), R"("say \"hi\"\n")");
        EXPECT_EQ(*store.Data()->Find("traalaalaa"), R"("2026-12-18T02:16:08.1234567Z")");
    }
    LocalDataManager again(folder.Path());
    EXPECT_EQ(again.LevelTimes(), (std::vector<float>{999999.0f, 23.45f, 0.1f}));
    EXPECT_EQ(again.LevelProgressRewardsClaimed(), (std::map<int, bool>{{3, true}, {12, false}}));
    EXPECT_EQ(again.PlayerWornItems(), (std::vector<int>{1, 0, 3, 0, 0, 2}));
    EXPECT_TRUE(again.IapBought());
    EXPECT_EQ(again.PlayfabCustomID(), std::optional<std::string>("say \"hi\"\n"));
    // Keys from the file keep their order; a new key goes to the end.
    again.SetCoins(1);
    EXPECT_EQ(again.Data()->Entries().front().first, "LevelTimes");
    EXPECT_EQ(again.Data()->Entries().back().first, "Coins");
}

TEST(LocalDataManager, UnreadableTextsGiveTheDefaultAndALogLine) {
    TempFolder folder;
    LocalDataManager store(folder.Path());
    // SaveData puts values under keys whose getters expect another type. The text lots becomes a
    // quoted string where Coins reads a number, and an empty optional becomes a JSON null.
    store.SaveData(std::string("lots"), "Coins");
    store.SaveData(std::optional<int>(), "PlayerLevel");
    store.SaveData(std::optional<std::vector<int>>(), "LevelStars");
    engine::LogCapture log;
    EXPECT_EQ(store.Coins(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ERROR PARSING DATA: Coins"), 1u);
    EXPECT_EQ(store.PlayerLevel(), 1);  // a JSON null read as int
    EXPECT_FALSE(store.LevelStars());   // a JSON null read as an array is null, not the default
    EXPECT_EQ(*store.Data()->Find("Coins"), "\"lots\"");  // the entry stays as it was
}

// Makes every file write past `bytes` fail, as a full disk or a crash mid-write would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write fails with an error instead, and the store has to handle it.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered, so the destructor can raise it again without special
        // rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the signal handler, so the default action is not active while the
    // low limit still holds.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST(LocalDataManager, InterruptedWriteLeavesThePreviousSaveReadable) {
    TempFolder folder;
    const std::string path = folder.Path() + "/dataDEV.dat";
    {
        LocalDataManager store(folder.Path());
        store.SetCoins(40);
        store.Save();
    }
    // Keeps the bytes of the good save, both to size the limit and to prove later that the file
    // did not change.
    const std::string before = ReadFile(path);
    {
        LocalDataManager store(folder.Path());
        store.SetCoins(41);
        store.SetLevelTimes(std::vector<float>(500, 12.5f));  // far larger than the old file
        engine::LogCapture log;
        {
            // The limit is a little above the old size, so the write starts and then fails part
            // way. It applies to the whole process, hence the narrow scope around Save.
            FileSizeLimit limit(before.size() + 16);
            store.Save();
        }
        EXPECT_TRUE(log.Contains("Could not save data"));
    }
    EXPECT_EQ(ReadFile(path), before);
    // Nothing but the save itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    LocalDataManager store(folder.Path());
    EXPECT_EQ(store.Coins(), 40);
}

TEST(LocalDataManager, AFileWithAStaleTailStillLoads) {
    TempFolder folder;
    StoreDictionary d;
    d.Set("Gems", "9");
    const auto bytes = store_file::Encode(d);
    // Bytes after the encoded dictionary are ignored, so the reader finds the end from the data
    // itself and not from the file size.
    WriteFile(folder.Path() + "/dataDEV.dat", std::string(bytes.begin(), bytes.end()) + "old longer content");
    LocalDataManager store(folder.Path());
    EXPECT_EQ(store.Gems(), 9);
}

TEST(LocalDataManager, AnUnreadableFileIsNeverOverwritten) {
    TempFolder folder;
    const std::string path = folder.Path() + "/dataDEV.dat";
    WriteFile(path, "garbage");
    engine::LogCapture log;
    LocalDataManager store(folder.Path());
    EXPECT_TRUE(log.Contains("Could not load save data"));
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_EQ(LocalDataManager::Instance(), nullptr) << "a store that could not load serves nobody";
    // After a failed load the setter has no effect, and neither the frame loop nor Save writes.
    // Writing here would replace the player's bytes with a nearly empty save.
    store.SetCoins(5);
    EXPECT_EQ(store.Coins(), 0);
    RunFrames(store, 1, 3);
    store.Save();
    EXPECT_EQ(ReadFile(path), "garbage");
}

// The save is the player's own file: anything but a regular file in its place (a FIFO here) is refused at
// once, never waited on, and left as it is; a new save is made 0600 and a rewritten one keeps its mode.
TEST(LocalDataManager, OnlyARegularFileIsReadAndItsModeIsKept) {
    {
        TempFolder folder;
        const std::string path = folder.Path() + "/dataDEV.dat";
        // Opening a FIFO for reading normally blocks until a writer appears, so a store that
        // simply opened the path would hang this test.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        engine::LogCapture log;
        LocalDataManager store(folder.Path());
        EXPECT_TRUE(log.Contains("not a regular file"));
        EXPECT_FALSE(store.IsLoaded());
        EXPECT_EQ(LocalDataManager::Instance(), nullptr);
        store.SetCoins(5);
        store.Save();
        struct stat st {};
        // lstat looks at the path itself without following a link, which shows that the FIFO was
        // not replaced.
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    TempFolder folder;
    const std::string path = folder.Path() + "/dataDEV.dat";
    const auto mode = [&path] {
        struct stat st {};
        ::stat(path.c_str(), &st);
        // The mask drops the file type bits and leaves the permissions.
        return st.st_mode & 0777;
    };
    {
        LocalDataManager store(folder.Path());
        store.SetCoins(1);
        store.Save();
        EXPECT_EQ(mode(), 0600u);
    }
    ::chmod(path.c_str(), 0640);
    // 0640 differs from the 0600 of a new save, so finding it after the rewrite shows that the
    // mode was taken over from the old file.
    LocalDataManager store(folder.Path());
    EXPECT_EQ(store.Coins(), 1);
    store.SetCoins(2);
    store.Save();
    EXPECT_EQ(mode(), 0640u);
}

TEST(LocalDataManager, MissingFolderIsCreatedAtTheFirstWrite) {
    TempFolder folder;
    // Neither a nor b exists yet. A missing file counts as a first start and not as a failed load,
    // or Save would refuse to write.
    LocalDataManager store(folder.Path() + "/a/b");
    store.SetGems(1);
    store.Save();
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/a/b/dataDEV.dat"));
}

TEST(LocalDataManager, ASecondStoreStaysInert) {
    TempFolder folder;
    LocalDataManager first(folder.Path());
    LocalDataManager second(folder.Path());
    // The first living store keeps the role; building another one beside it does not take it over.
    EXPECT_EQ(LocalDataManager::Instance(), &first);
    EXPECT_FALSE(second.IsActiveStore());
}

// DateTime is built to whole seconds, so the fraction is added in ticks of 100 nanoseconds:
// 5000000 is half a second.
engine::DateTime At(int y, int mo, int d, int h, int mi, int s, std::int64_t fractionTicks,
                    engine::DateTimeKind kind) {
    return engine::DateTime::FromTicks(engine::DateTime(y, mo, d, h, mi, s).Ticks() + fractionTicks, kind);
}

TEST(DateTimeText, WritesAndReadsEachKind) {
    struct Case {
        engine::DateTime value;
        const char* text;
    };
    // The suffix carries the kind: Z for Utc, none for Unspecified, an offset for Local. -150
    // minutes is written as -02:30. The fraction loses its trailing zeros, so 5000000 ticks give
    // .5, and it is left out on a whole second.
    const Case cases[] = {
        {date_text::MinValue(), "0001-01-01T00:00:00"},
        {At(2026, 12, 18, 2, 16, 8, 1234567, engine::DateTimeKind::Utc), "2026-12-18T02:16:08.1234567Z"},
        {At(2024, 2, 29, 23, 59, 59, 5000000, engine::DateTimeKind::Unspecified), "2024-02-29T23:59:59.5"},
        {engine::DateTime::FromTicks(At(2026, 1, 2, 3, 4, 5, 0, engine::DateTimeKind::Utc).Ticks(),
                                     engine::DateTimeKind::Local, -150),
         "2026-01-02T03:04:05-02:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date_text::Write(c.value), c.text);
        const auto back = date_text::Read(c.text);
        ASSERT_TRUE(back) << c.text;
        // The instant and the kind are compared but not the offset, because reading moves a time
        // with an offset to the device's own zone.
        EXPECT_EQ(back->UtcTicks(), c.value.UtcTicks()) << c.text;
        EXPECT_EQ(back->Kind(), c.value.Kind()) << c.text;
    }
    // February has no 30th, the second text has a space where T belongs, and the third holds no
    // date.
    for (const char* bad : {"2026-02-30T00:00:00", "2026-12-18 02:16:08", "tomorrow"}) {
        EXPECT_FALSE(date_text::Read(bad)) << bad;
    }
}

TEST(DateTimeText, AnOffsetTimeReadsAsTheDeviceLocalTimeOfTheSameInstant) {
    const auto t = date_text::Read("2026-12-18T02:16:08.25+02:00");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Kind(), engine::DateTimeKind::Local);
    // 02:16:08.25 at +02:00 is 00:16:08.25 in UTC, and a quarter second is 2500000 ticks.
    EXPECT_EQ(t->UtcTicks(), At(2026, 12, 18, 0, 16, 8, 2500000, engine::DateTimeKind::Utc).Ticks());
    const std::time_t instant = 1797560168 - 2 * 3600;  // 2026-12-18T00:16:08Z
    std::tm local{};
    // The zone's offset can change with the date, so it is asked for this instant. tm_gmtoff is in
    // seconds, hence the division by 60, and the test holds in whatever zone the machine uses.
    localtime_r(&instant, &local);
    EXPECT_EQ(t->OffsetMinutes(), local.tm_gmtoff / 60);
}

}  // namespace
