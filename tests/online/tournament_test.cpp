// The daily tournament's service: the day's level, the drive counts that fill a level, the uploads, the
// opponents' drives and profiles, the daily ticket and win reward; and the database client under it, on the
// embedded database and against a loopback server that fails in the ways a network does.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bike/ghost/ghost_drive_check.h"
#include "core/helpers/string_compression.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/object.h"
#include "online/firebase_db.h"
#include "online/tournament/received_profile.h"
#include "online/tournament/tournament_manager.h"
#include "online/tournament/tournament_seed.h"
#include "services/database/local_database.h"
#include "services/database/realtime_database.h"
#include "tests/online/online_fixture.h"
#include "tests/services/support/loopback_server.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using nlohmann::json;

// A drive with plausible samples. The time is independent of them: 200 samples end at 199 * 0.04 =
// 7.96 s whatever time is passed. Tests vary the time to cross the acceptance limits and to
// recognise which drive came back.
TrackData Drive(float time, int samples = 200) {
    TrackData drive;
    drive.Time = time;
    drive.Bike = Bike::Trial;
    drive.Profile.Name = "Rider";
    drive.Profile.Flag = "FI";
    drive.Profile.Items = std::vector<int>{1, 0, 0, 0, 0, 0};
    drive.DeathData = std::vector<float>{3.5f, 5.0f};
    std::vector<TrackDataPoint> points;
    for (int i = 0; i < samples; ++i) {
        TrackDataPoint p;
        p.Time = 0.04f * static_cast<float>(i);
        // The channels repeat with different periods so that the samples differ: height runs from
        // 1.00 to 1.36 over 37 samples, gas is off on every third and jump is on at every
        // fiftieth.
        p.Y = 1.0f + 0.01f * static_cast<float>(i % 37);
        // Grows steadily and stays below 1; the last of 200 samples gets 0.995.
        p.Z = static_cast<float>(i) / static_cast<float>(samples);
        p.AngleX = static_cast<float>(i % 20) - 10.0f;
        p.Gas = i % 3 != 0;
        p.Jump = i % 50 == 0;
        points.push_back(p);
    }
    drive.Data = points;
    return drive;
}

// The text form in which a profile is stored, for tests that write profile nodes directly instead
// of sending them.
std::string CompressedProfile(const PlayerProfileCompressed& profile) {
    return StringCompression::Compress(profile);
}

// The parent of the nodes "p_0", "p_1" and so on, used to write or clear the profiles in one go.
services::DbPath Profiles() {
    return *services::DbPath::Parse("PROD/Multiplayer/Tournaments/Profiles/V_1");
}

// Both outcomes of a read, to check that exactly one of them came.
struct Answer {
    // Counters rather than flags, so a callback that comes twice is seen as 2.
    int successes = 0;
    int failures = 0;
    // The values stay empty after a failure, which lets a test compare them with nullopt.
    std::optional<TrackData> drive;
    std::optional<PlayerProfile> profile;
    std::optional<int> count;
    int Total() const { return successes + failures; }
};

// Adds a settable clock and waiting forms of the asynchronous database calls. A helper starts a
// request, runs the game until it is answered and returns the outcome.
class TournamentTest : public OnlineFixture {
protected:
    // The clock reads the member on each call, so a test moves time by assigning to it. The fixed
    // seed makes the random draws repeat from run to run.
    TournamentTest() {
        TournamentManager::SetClockForTests([this] { return now; });
        engine::Random::InitState(7);
    }
    // The clock function holds a pointer to this fixture, so it has to be removed before the
    // fixture is gone.
    ~TournamentTest() override { TournamentManager::SetClockForTests({}); }

    // Looked up on each use because some tests start a new client midway. The pointer is not
    // checked, so a client must have been initialised.
    services::RealtimeDatabase& Db() { return *FirebaseDb::DatabaseRef(); }
    // A null value clears the node. When the write fails, the lambda returns before setting the
    // flag, so the wait below fails as well.
    void Put(const services::DbPath& path, const json& value) {
        bool done = false;
        Db().Set(path, value, [&](const services::DbWriteResult& r) {
            ASSERT_TRUE(r.Ok()) << r.Describe();
            done = true;
        });
        ASSERT_TRUE(RunUntilServed([&] { return done; }));
    }
    // A failed read gives the text "failed" and a read without an answer gives nullopt. Neither
    // equals a number, so a test polling for a count simply goes on.
    std::optional<json> Read(const services::DbPath& path) {
        std::optional<json> value;
        Db().Get(path,
                 [&](const services::DbReadResult& r) { value = r.Ok() ? r.value.Get() : json("failed"); });
        if (!RunUntilServed([&] { return value.has_value(); })) return std::nullopt;
        return value;
    }
    // Takes JSON rather than an int so that unusable counts such as "lots" or 2.5 can be stored.
    void SetCount(int level, const json& count) {
        Put(FirebaseDb::GetTournamentRef(level).Child(FirebaseDb::TournamentChildCountKey), count);
    }
    // A manager on the ready client, run to its first answers.
    TournamentManager& Manager() {
        // Each call adds another manager, and the newest becomes the instance. Counts and the
        // clock must be set before the call, since the manager looks up its levels during these
        // frames.
        TournamentManager& manager = engine::CreateObject("Tournament").AddComponent<TournamentManager>();
        Frames(3);
        return manager;
    }
    // Returns after the first answer of either kind. If none comes, both counters stay 0 and the
    // caller's check fails.
    Answer ReadDrive(int level, int round, int slot) {
        Answer a;
        FirebaseDb::GetTournamentDrive(
            level, round, slot,
            [&](const TrackData& d) {
                ++a.successes;
                a.drive = d;
            },
            [&] { ++a.failures; });
        RunUntilServed([&] { return a.Total() > 0; });
        // Two more frames give a second, unwanted callback the chance to arrive and be counted.
        Frames(2);
        return a;
    }
    // Profiles are addressed by slot alone, without a level or round.
    Answer ReadProfile(int slot) {
        Answer a;
        FirebaseDb::GetTournamentProfile(
            slot,
            [&](const PlayerProfile& p) {
                ++a.successes;
                a.profile = p;
            },
            [&] { ++a.failures; });
        RunUntilServed([&] { return a.Total() > 0; });
        Frames(2);
        return a;
    }
    // A level without a count node is a success with 0, not a failure.
    Answer ReadCount(int level) {
        Answer a;
        FirebaseDb::GetTournamentChildCountForLevel(
            level,
            [&](int c) {
                ++a.successes;
                a.count = c;
            },
            [&] { ++a.failures; });
        RunUntilServed([&] { return a.Total() > 0; });
        Frames(2);
        return a;
    }

    // The first day of the rotation, which makes level 1 today's level and level 2 tomorrow's
    // unless a test changes it.
    DateTime now{2024, 2, 1, 12, 0, 0, 0, DateTimeKind::Local, 0};
};

TEST(TournamentDays, TheRotationFollowsTheLocalCivilDate) {
    // The levels expected on a date and on the day after it.
    struct Case {
        DateTime now;
        int today;
        int tomorrow;
    };
    const Case cases[] = {
        {DateTime(2024, 2, 1, 0, 0, 0, 0, DateTimeKind::Local, 120), 1, 2},
        {DateTime(2024, 2, 1, 23, 59, 59, 0, DateTimeKind::Local, -300), 1, 2},
        {DateTime(2024, 2, 13, 8, 0, 0, 0, DateTimeKind::Local, 0), 154, 1},
        {DateTime(2024, 2, 14, 8, 0, 0, 0, DateTimeKind::Local, 0), 1, 2},
        {DateTime(2024, 3, 1, 8, 0, 0, 0, DateTimeKind::Local, 0), 4, 25},
        // Before day 0 the count is negative and still lands in the rotation.
        {DateTime(2024, 1, 31, 8, 0, 0, 0, DateTimeKind::Local, 0), 154, 1},
        {DateTime(2023, 12, 1, 8, 0, 0, 0, DateTimeKind::Local, 0), 4, 25},
        // Half past midnight after a move to summer time is still the new day (an elapsed-hours count of
        // 23.5 h since midnight by the old offset would floor it to the day before).
        {DateTime(2024, 3, 31, 0, 30, 0, 0, DateTimeKind::Local, 180), 27, 7},
    };
    const std::vector<int> levels = TournamentManager::DefaultTournamentLevels();
    for (const Case& c : cases) {
        // Day 0 is 1 February 2024 and the rotation has 13 places. 1 March is day 29, and 29 mod
        // 13 = 3 picks level 4. 31 January is day -1 and must give 12, not -1, which would index
        // outside the list.
        const int index = TournamentManager::RotationIndex(TournamentManager::DaysSinceDayZero(c.now), 13);
        EXPECT_EQ(levels[static_cast<std::size_t>(index)], c.today) << c.now.ToIso8601();
        // The next index goes through the rotation again, so the last place, 12, is followed by 0:
        // level 154 is followed by level 1.
        EXPECT_EQ(levels[static_cast<std::size_t>(TournamentManager::RotationIndex(index + 1, 13))],
                  c.tomorrow)
            << c.now.ToIso8601();
    }
}

TEST(TournamentIndex, DrawsAnyIndexButTheIgnoredOne) {
    // With nine allowed values, 400 draws practically cannot miss one, and the fixed seed keeps
    // the outcome the same in each run.
    engine::Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(TournamentManager::GetIndex(4, 10));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
    engine::LogCapture log;
    // With one index, and that one ignored, the call must still return. It gives back the ignored
    // index and logs a message.
    EXPECT_EQ(TournamentManager::GetIndex(0, 1), 0);  // nothing else to draw
    EXPECT_TRUE(log.Contains("???"));
}

TEST_F(TournamentTest, AReceivedProfileIsMadeFitToShow) {
    // The first three fields are what arrives, the last three what may be shown. A name is present
    // in the result even if none arrived, while an unusable flag is removed.
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> flag;
        std::optional<std::vector<int>> items;
        std::string shownName;
        std::optional<std::string> shownFlag;
        std::vector<int> shownItems;
    };
    // Flags must be two ASCII letters and are put in upper case. Items are cut or padded to six,
    // and values out of range become 0, so {9999, -3, 1, 0, 0, 0, 5, 5} ends as {0, 0, 1, 0, 0,
    // 0}. Control characters leave a name but the printable text after them stays. One literal is
    // split before "evil" because its first letter is a hex digit and would be read as part of the
    // escape.
    const Case cases[] = {
        {"Kari", "fi", std::vector<int>{2, 1}, "Kari", "FI", {2, 1, 0, 0, 0, 0}},
        {std::nullopt, std::nullopt, std::nullopt, "Player", std::nullopt, {0, 0, 0, 0, 0, 0}},
        {"  ", "FIN", std::vector<int>{}, "Player", std::nullopt, {0, 0, 0, 0, 0, 0}},
        {"Ka\nri\x1b[2J",
         "F1",
         std::vector<int>{9999, -3, 1, 0, 0, 0, 5, 5},
         "Kari[2J",
         std::nullopt,
         {0, 0, 1, 0, 0, 0}},
        {"<size=300%>Big</size>",
         "\xc3\xa4x",
         std::vector<int>{0},
         "<size=300%>Big</size>",
         std::nullopt,
         {0, 0, 0, 0, 0, 0}},
        {"\xe2\x80\xae"
         "evil",
         "us",
         std::nullopt,
         "evil",
         "US",
         {0, 0, 0, 0, 0, 0}},
        {std::string(40, 'x'), "SE", std::nullopt, std::string(24, 'x'), "SE", {0, 0, 0, 0, 0, 0}},
        {"\xff\xfe", "SE", std::nullopt, "Player", "SE", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayerProfile p;
        p.Name = c.name;
        p.Flag = c.flag;
        p.Items = c.items;
        received_profile::MakeFitToShow(p);
        EXPECT_EQ(p.Name, c.shownName) << c.shownName;
        EXPECT_EQ(p.Flag, c.shownFlag) << c.shownName;
        EXPECT_EQ(p.Items, c.shownItems) << c.shownName;
    }
    // Cut by characters, not bytes.
    EXPECT_EQ(received_profile::CleanName(std::string(30, 'x') + "\xc3\xa4"), std::string(24, 'x'));
    // The first letter takes two bytes but counts as one character, so 23 more fit within the 24.
    // Cutting at 24 bytes would lose one of them.
    EXPECT_EQ(received_profile::CleanName("\xc3\xa4" + std::string(30, 'x')),
              "\xc3\xa4" + std::string(23, 'x'));
}

TEST_F(TournamentTest, ADriveAndAProfileComeBackAsTheyWereSent) {
    InitializeClient();
    const TrackData sent = Drive(31.5f);
    bool written = false;
    // The numbers are level 3, round 1 and slot 4; the reads below must use the same three.
    FirebaseDb::SendTournamentDrive(sent, 3, 1, 4, [&] { written = true; });
    ASSERT_TRUE(RunUntilServed([&] { return written; }));
    const std::optional<json> node = Read(FirebaseDb::GetTournamentSlotRef(3, 1, 4));
    ASSERT_TRUE(node && node->is_object());  // the record itself, not a text holding it
    // The fields are T, K, D, P and B, the ones the next test fills by hand.
    EXPECT_EQ(node->size(), 5u);

    const Answer drive = ReadDrive(3, 1, 4);
    ASSERT_EQ(drive.successes, 1);
    EXPECT_EQ(drive.failures, 0);
    EXPECT_FLOAT_EQ(drive.drive->Time, 31.5f);
    EXPECT_EQ(drive.drive->Bike, Bike::Trial);
    // Only the number of samples is compared, not their values.
    EXPECT_EQ(drive.drive->Data->size(), sent.Data->size());
    EXPECT_EQ(*drive.drive->DeathData, *sent.DeathData);
    EXPECT_EQ(drive.drive->Profile.Name, "Rider");

    PlayerProfile profile;
    profile.Name = "Kari";
    profile.Flag = "FI";
    profile.IsMale = true;
    profile.Items = std::vector<int>{1, 1, 0, 0, 0, 0};
    // This call is given no completion callback, so the test runs two frames instead of waiting
    // for a flag.
    FirebaseDb::SendTournamentProfile(profile, 12);
    Frames(2);
    const std::optional<json> text = Read(FirebaseDb::GetTournamentProfilesRef(12));
    // Unlike a drive, a profile is stored as one compressed text.
    ASSERT_TRUE(text && text->is_string());
    const Answer received = ReadProfile(12);
    ASSERT_EQ(received.successes, 1);
    EXPECT_EQ(*received.profile, profile);
}

TEST_F(TournamentTest, WhatCannotBeUsedEndsInTheErrorCallbackOnce) {
    InitializeClient();
    const services::DbPath slot = FirebaseDb::GetTournamentSlotRef(3, 0, 0);
    // The cases fail at different depths: no node, a node of the wrong type, fields that do not
    // decode, a time of the wrong type, and a sample text one character longer than 1 MiB.
    const std::pair<const char*, json> drives[] = {
        {"missing", json(nullptr)},
        {"a text", json("drive")},
        {"no samples", json{{"T", 1000}, {"K", ""}, {"D", "notbase64!"}, {"P", ""}, {"B", 1}}},
        {"a time that is not a number", json{{"T", "x"}, {"K", ""}, {"D", ""}, {"P", ""}, {"B", 1}}},
        {"a huge text",
         json{{"T", 1}, {"K", ""}, {"D", std::string(1024 * 1024 + 1, 'A')}, {"P", ""}, {"B", 1}}},
    };
    for (const auto& [what, node] : drives) {
        // The same slot is overwritten for each case, so the node must be stored before it is
        // read.
        Put(slot, node);
        const Answer a = ReadDrive(3, 0, 0);
        EXPECT_EQ(a.failures, 1) << what;
        EXPECT_EQ(a.successes, 0) << what;
    }
    const services::DbPath profile = FirebaseDb::GetTournamentProfilesRef(5);
    // The last text does decompress, but to an array where a profile is expected.
    for (const json& node : {json(nullptr), json(17), json("not compressed"),
                             json(StringCompression::Compress(std::string_view("[1,2]")))}) {
        Put(profile, node);
        const Answer a = ReadProfile(5);
        EXPECT_EQ(a.failures, 1) << node.dump();
        EXPECT_EQ(a.successes, 0) << node.dump();
    }
    // A missing count means no drives yet and reads as 0. The text "9" and the whole number 4.0
    // are accepted; negative, fractional and non-numeric values end in the error callback.
    const std::pair<json, std::optional<int>> counts[] = {
        {json(nullptr), 0},
        {json(12), 12},
        {json("9"), 9},
        {json(4.0), 4},
        {json(-1), std::nullopt},
        {json("lots"), std::nullopt},
        {json(2.5), std::nullopt},
    };
    for (const auto& [node, expected] : counts) {
        SetCount(4, node);
        const Answer a = ReadCount(4);
        EXPECT_EQ(a.Total(), 1) << node.dump();
        // The expected nullopt stands for a failure, because the count is filled in by the success
        // callback alone.
        EXPECT_EQ(a.count, expected) << node.dump();
    }
}

TEST_F(TournamentTest, TodaysLevelIsAvailableOnceItHasDrives) {
    // Must be set before the manager is created, as that is when it picks the day's levels.
    now = DateTime(2024, 2, 13, 9, 0, 0, 0, DateTimeKind::Local, 0);  // level 154, tomorrow 1
    InitializeClient();
    SetCount(1, 3);
    TournamentManager& manager = Manager();
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(manager.TodaysTournamentLevel(), 154);
    EXPECT_EQ(manager.TommorrowsTournamentLevel(), 1);
    // Level 154 has no drives (and this game has no level 154): no tournament, and no drive to ask for.
    EXPECT_FALSE(manager.IsTournamentAvailable());
    int failed = 0;
    // The error callback comes within the call: no frame runs before the check.
    manager.GetTournamentDrive(
        154, 0, [](const TrackData&) { FAIL(); }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    // Tomorrow's level still fills; its count is not kept for the bracket.
    EXPECT_TRUE(manager.DoesTournamentNeedDrives(1));
    EXPECT_FALSE(manager.DoesTournamentNeedDrives(2));

    now = DateTime(2024, 2, 1, 9, 0, 0, 0, DateTimeKind::Local, 0);  // the next run of the app: level 1
    TournamentManager& next = Manager();                             // the latest manager answers
    EXPECT_EQ(TournamentManager::Instance(), &next);
    EXPECT_TRUE(next.IsTournamentAvailable());
    // Changing the stored count has no effect on the manager until it is told to refresh and has
    // received the answer.
    SetCount(1, 0);
    next.RefreshTournament();
    Frames(2);
    EXPECT_FALSE(next.IsTournamentAvailable());
}

TEST_F(TournamentTest, TheThirtiethDriveFillsTheLevel) {
    InitializeClient();
    // With 29 drives stored, one more upload reaches the limit of 30.
    SetCount(1, 29);
    TournamentManager& manager = Manager();
    ASSERT_TRUE(manager.DoesTournamentNeedDrives(1));
    EXPECT_TRUE(manager.IsTournamentAvailable());
    // With a 3-star time of 17 s: runs strictly between 7 s and 57 s go up.
    EXPECT_FALSE(manager.IsDriveGoodForFirebase(Drive(7.0f), 1));
    EXPECT_TRUE(manager.IsDriveGoodForFirebase(Drive(7.01f), 1));
    EXPECT_TRUE(manager.IsDriveGoodForFirebase(Drive(56.99f), 1));
    EXPECT_FALSE(manager.IsDriveGoodForFirebase(Drive(57.0f), 1));

    manager.SaveSinglePlayerDriveForTournament(Drive(6.0f), 1);  // too fast: nothing
    manager.SaveSinglePlayerDriveForTournament(Drive(18.0f), 1);
    // Uploading takes several steps, so the count is polled with a fresh read on each pass until
    // it shows 30.
    ASSERT_TRUE(RunUntilServed([&] {
        const std::optional<json> count =
            Read(FirebaseDb::GetTournamentRef(1).Child(FirebaseDb::TournamentChildCountKey));
        return count && *count == 30;
    }));
    // Drives are numbered from 0 with ten to a round, so the thirtieth is number 29: round 2, slot
    // 9.
    EXPECT_TRUE(Read(FirebaseDb::GetTournamentSlotRef(1, 2, 9))->is_object());
    EXPECT_FALSE(manager.DoesTournamentNeedDrives(1));
    // The full level is kept both in memory and in the preferences, there as JSON text.
    EXPECT_EQ(manager.FullLevels(), std::vector<int>{1});
    EXPECT_EQ(engine::Preferences::GetString(TournamentManager::kFullLevelsKey), "[1]");
    // A full level's drive comes from a slot of the asked round other than the player's own.
    Put(FirebaseDb::GetTournamentRoundRef(1, 1), json(nullptr));
    // The time encodes the slot, 20 + s, so the drive received tells where it came from. The
    // player's own slot is left empty; asking for it would end in the error callback and fail the
    // test.
    for (int s = 0; s < 10; ++s) {
        if (s != manager.SaveIndex()) {
            TrackData d = Drive(20.0f + static_cast<float>(s));
            FirebaseDb::SendTournamentDrive(d, 1, 1, s);
        }
    }
    Frames(2);
    for (int i = 0; i < 5; ++i) {
        std::optional<float> time;
        manager.GetTournamentDrive(
            1, 1, [&](const TrackData& d) { time = d.Time; }, [] { FAIL(); });
        ASSERT_TRUE(RunUntilServed([&] { return time.has_value(); }));
        EXPECT_NE(*time, 20.0f + static_cast<float>(manager.SaveIndex()));
    }
}

// The refresh looks up a level that is already known to be filling. One upload must still turn the
// answer to "full", whichever of the two lookups it is based on.
TEST_F(TournamentTest, ALevelCheckedAgainWhileFillingIsFullAfterItsThirtiethDrive) {
    InitializeClient();
    SetCount(1, 29);
    TournamentManager& manager = Manager();
    manager.RefreshTournament();  // counts the same level a second time
    Frames(2);
    ASSERT_TRUE(manager.DoesTournamentNeedDrives(1));
    manager.SaveSinglePlayerDriveForTournament(Drive(18.0f), 1);
    ASSERT_TRUE(RunUntilServed([&] {
        const std::optional<json> count =
            Read(FirebaseDb::GetTournamentRef(1).Child(FirebaseDb::TournamentChildCountKey));
        return count && *count == 30;
    }));
    EXPECT_FALSE(manager.DoesTournamentNeedDrives(1));
}

TEST_F(TournamentTest, AFillingLevelsDrawLeavesOutThePlayersOwnUploads) {
    InitializeClient();
    Put(FirebaseDb::GetTournamentRef(2), json(nullptr));
    // Fills slots 0 to 2 of round 0. The count is a separate node, so it is stored by hand
    // afterwards.
    for (int d = 0; d < 3; ++d)
        FirebaseDb::SendTournamentDrive(Drive(20.0f + static_cast<float>(d)), 2, 0, d);
    SetCount(2, 3);
    now = DateTime(2024, 2, 2, 9, 0, 0, 0, DateTimeKind::Local, 0);  // level 2's day
    TournamentManager& manager = Manager();
    ASSERT_TRUE(manager.DoesTournamentNeedDrives(2));
    // With a count of 3 the upload goes to round 0, slot 3. No other drive here has a time of 19
    // s, so that time marks the player's own.
    manager.SaveSinglePlayerDriveForTournament(Drive(19.0f), 2);  // becomes drive 3
    ASSERT_TRUE(RunUntilServed([&] {
        const std::optional<json> count =
            Read(FirebaseDb::GetTournamentRef(2).Child(FirebaseDb::TournamentChildCountKey));
        return count && *count == 4;
    }));
    // The draw is random, hence the repetition: if the own drive were among four equal choices, 20
    // draws would miss it in about 0.3 % of runs.
    for (int i = 0; i < 20; ++i) {
        std::optional<float> time;
        manager.GetTournamentDrive(
            2, 0, [&](const TrackData& d) { time = d.Time; }, [] { FAIL(); });
        ASSERT_TRUE(RunUntilServed([&] { return time.has_value(); }));
        EXPECT_NE(*time, 19.0f);
    }
}

TEST_F(TournamentTest, AVersusResultReplacesTheOwnDriveOfTheRoundAndUploadsTheProfile) {
    InitializeClient();
    // The level is full from the start, so a result goes to the player's own slot instead of being
    // appended as a new drive.
    SetCount(1, 30);
    TournamentManager& manager = Manager();
    ASSERT_FALSE(manager.DoesTournamentNeedDrives(1));
    // The uploaded profile takes its name from this preference. The drives carry "Rider", so
    // finding "Me" later shows which source was used.
    engine::Preferences::SetString("PlayerName", "Me");
    manager.SaveTournamentDrive(Drive(19.0f), 1, 2);
    manager.SaveTournamentDrive(Drive(80.0f), 1, 1);  // not a good drive: only the profile goes up
    Frames(3);
    const Answer own = ReadDrive(1, 2, manager.SaveIndex());
    ASSERT_EQ(own.successes, 1);
    EXPECT_FLOAT_EQ(own.drive->Time, 19.0f);
    // 80 s is over the 57 s limit, so the own slot of round 1 stays empty and reading it fails.
    EXPECT_EQ(ReadDrive(1, 1, manager.SaveIndex()).failures, 1);
    const Answer profile = ReadProfile(manager.ProfileSaveIndex());
    ASSERT_EQ(profile.successes, 1);
    EXPECT_EQ(profile.profile->Name, "Me");
}

TEST_F(TournamentTest, SevenProfilesOfDistinctNamesArePaddedWithGeneratedOnes) {
    InitializeClient();
    json profiles = json::object();
    // Fills every slot but with five names, Rider0 to Rider4, so that distinct names run out
    // before seven are found.
    for (int slot = 0; slot < TournamentManager::NumberOfProfiles; ++slot) {
        PlayerProfileCompressed p;
        p.N = "Rider" + std::to_string(slot % 5);
        p.F = "se";
        profiles["p_" + std::to_string(slot)] = CompressedProfile(p);
    }
    Put(Profiles(), profiles);
    TournamentManager& manager = Manager();
    std::optional<std::vector<PlayerProfile>> received;
    manager.GetProfiles([&](const std::vector<PlayerProfile>& p) { received = p; }, [] { FAIL(); });
    ASSERT_TRUE(RunUntilServed([&] { return received.has_value(); }));
    ASSERT_EQ(received->size(), 7u);
    std::set<std::string> names;
    int generated = 0;
    for (const PlayerProfile& p : *received) {
        names.insert(*p.Name);
        // True when the name starts with "Player". The stored names start with "Rider", so the
        // prefix identifies the generated ones.
        if (p.Name->rfind("Player", 0) == 0) {
            ++generated;
            EXPECT_EQ(p.Items->size(), 6u);
        } else {
            // Stored as "se"; the upper case shows that a received profile was cleaned up on the
            // way.
            EXPECT_EQ(p.Flag, "SE");
        }
    }
    EXPECT_EQ(names.size(), 7u);
    // Seven wanted minus five available gives at least two. More are possible, because random
    // reads can hit the same name again.
    EXPECT_GE(generated, 2);  // at most five distinct names were there to read

    // With nothing to read, the result is one failure and not a list made up of generated
    // profiles.
    Put(Profiles(), json(nullptr));
    int failed = 0;
    manager.GetProfiles([](const std::vector<PlayerProfile>&) { FAIL(); }, [&] { ++failed; });
    ASSERT_TRUE(RunUntilServed([&] { return failed == 1; }));
    Frames(3);
    EXPECT_EQ(failed, 1);
}

TEST_F(TournamentTest, OwnSlotsAreKeptAndANewVersionEmptiesTheFullLevels) {
    InitializeClient();
    TournamentManager& first = Manager();
    // Both slots are drawn once per player: the drive slot from the ten of a round, the profile
    // slot from 1000.
    const int drive = first.SaveIndex(), profile = first.ProfileSaveIndex();
    EXPECT_GE(drive, 0);
    EXPECT_LT(drive, 10);
    EXPECT_GE(profile, 0);
    EXPECT_LT(profile, 1000);
    first.Initialize();  // once only
    EXPECT_EQ(engine::Preferences::GetString(TournamentManager::kAppVersionKey), FirebaseDb::AppVersion());

    // A list stored under the key that is read at start is taken; the written key is not read back.
    engine::Preferences::SetString(TournamentManager::kStoredFullLevelsKey, "[2, \"x\", 6]");
    // The managers made before the restart are not used again; the stored preferences are what
    // links the runs.
    NewRun();
    InitializeClient();
    TournamentManager& second = Manager();
    EXPECT_EQ(second.SaveIndex(), drive);
    EXPECT_EQ(second.ProfileSaveIndex(), profile);
    EXPECT_EQ(second.FullLevels(), (std::vector<int>{2, 6}));

    // A stored version different from the current one empties the list of full levels but must
    // leave the player's slots as they were.
    engine::Preferences::SetString(TournamentManager::kAppVersionKey, "0_0_1");
    NewRun();
    InitializeClient();
    TournamentManager& upgraded = Manager();
    EXPECT_TRUE(upgraded.FullLevels().empty());
    EXPECT_EQ(engine::Preferences::GetString(TournamentManager::kFullLevelsKey), "[]");
    EXPECT_EQ(upgraded.SaveIndex(), drive);
}

TEST_F(TournamentTest, TheFreeTicketAndTheWinRewardComeOncePerLocalDate) {
    InitializeClient();
    TournamentManager& manager = Manager();
    EXPECT_TRUE(manager.IsFreeTicketAvailable());
    manager.GetFreeTicket();
    EXPECT_EQ(store->TournamentTickets(), 1);
    EXPECT_FALSE(manager.IsFreeTicketAvailable());
    // Still the date on which the ticket was taken, almost twelve hours later.
    now = DateTime(2024, 2, 1, 23, 59, 0, 0, DateTimeKind::Local, 0);
    EXPECT_FALSE(manager.IsFreeTicketAvailable());
    // Two minutes later, but a new date. The date decides, not 24 hours having passed.
    now = DateTime(2024, 2, 2, 0, 1, 0, 0, DateTimeKind::Local, 0);
    EXPECT_TRUE(manager.IsFreeTicketAvailable());
    // The check asks for a different date, not a later one.
    now = DateTime(2024, 1, 20, 0, 1, 0, 0, DateTimeKind::Local, 0);  // a clock set back
    EXPECT_TRUE(manager.IsFreeTicketAvailable());

    EXPECT_TRUE(manager.IsDailyTournamentWinRewardAvailable());
    manager.ClaimDailyTournamentReward();
    EXPECT_FALSE(manager.IsDailyTournamentWinRewardAvailable());
    NewRun();  // stored in the save file
    // No client is initialised in this run, so the answer has to come from the saved data.
    TournamentManager& next = Manager();
    EXPECT_FALSE(next.IsDailyTournamentWinRewardAvailable());
    // The ticket survives the restart, and claiming the win reward did not change the count.
    EXPECT_EQ(store->TournamentTickets(), 1);
}

TEST_F(TournamentTest, TheBundledDrivesFillTheEmbeddedDatabaseWithoutReplacingUploads) {
    engine::testing_support::TempFolder seedFolder;
    const std::filesystem::path seed = seedFolder / "seed.json";
    {
        const std::optional<TrackDataCompressed> record = Drive(20.0f).GetCompressed();
        const json node = {
            {"T", record->T}, {"K", record->K}, {"D", record->D}, {"P", record->P}, {"B", record->B}};
        // Levels are keyed by number and hold a count and their rounds and slots; profiles are
        // keyed by slot. The stream is a temporary, so the file is flushed and closed at the end
        // of this statement, before it is read.
        std::ofstream(seed) << json{{"levels",
                                     {{"2", {{"ChildCount", 1}, {"R_0", {{"D_0", node}}}}},
                                      {"3", {{"ChildCount", 1}, {"R_0", {{"D_0", node}}}}}}},
                                    {"profiles", {{"p_0", CompressedProfile({"Seed", "FI", true, {}})}}}}
                                   .dump();
    }
    InitializeClient();
    services::LocalDatabase& local = *OnlineServices::Hub()->LocalDb();
    // This level has data, so the seed must pass over it as a whole: its count stays 9 instead of
    // becoming 1.
    Put(FirebaseDb::GetTournamentRef(3).Child(FirebaseDb::TournamentChildCountKey), 9);  // an upload
    // The profiles and level 2 are cleared so that they count as empty and can be filled.
    Put(Profiles(), json(nullptr));
    Put(FirebaseDb::GetTournamentRef(2), json(nullptr));
    // The return value counts the parts that were filled, with the profiles as one part.
    EXPECT_EQ(tournament_seed::Apply(local, seed), 2);  // level 2 and the profiles
    EXPECT_EQ(ReadCount(3).count, 9);
    EXPECT_EQ(ReadCount(2).count, 1);
    EXPECT_EQ(ReadDrive(2, 0, 0).successes, 1);
    EXPECT_EQ(ReadProfile(0).profile->Name, "Seed");
    // Applying the seed again fills nothing, as each part now holds data.
    EXPECT_EQ(tournament_seed::Apply(local, seed), 0);

    // The shipped seed: every tournament level the game has, with drives to race from the first start.
    engine::testing_support::TempFolder fresh;
    // From here on a new database is in use, and the reference to the earlier one must not be
    // touched.
    SwitchDataFolder(fresh.Path());
    InitializeClient();
    for (int level : TournamentManager::DefaultTournamentLevels()) {
        // The rotation can name levels the game lacks, such as 154; these have no drives to check.
        if (!levels->HasLevel(level)) continue;
        const Answer count = ReadCount(level);
        EXPECT_GE(count.count.value_or(0), 7) << level;
        // Slots count from 0, so slot 6 holds the seventh drive, matching the minimum of 7 above.
        EXPECT_EQ(ReadDrive(level, 0, 6).successes, 1) << level;
    }
    // The last of the 1000 profile slots.
    EXPECT_EQ(ReadProfile(999).successes, 1);
    // Every bundled drive decodes, can be replayed as a ghost and is a drive the tournament accepts.
    TournamentManager& manager = Manager();
    for (int level : TournamentManager::DefaultTournamentLevels()) {
        if (!levels->HasLevel(level)) continue;
        for (int slot = 0; slot < 7; ++slot) {
            const Answer drive = ReadDrive(level, 0, slot);
            // Stops the test here, because the lines below read the drive without checking that it
            // exists.
            ASSERT_EQ(drive.successes, 1) << level << "/" << slot;
            EXPECT_EQ(ghost_drive::Problem(*drive.drive), std::nullopt) << level << "/" << slot;
            EXPECT_TRUE(manager.IsDriveGoodForFirebase(*drive.drive, level)) << level << "/" << slot;
        }
    }
}

// The same client against a loopback server of ours that speaks the hosted database's REST protocol.
class TournamentOverRestTest : public TournamentTest {
protected:
    // The server is a member, so it has been constructed and has its URL before this body runs.
    // The reset comes after the file is written, so that the next initialisation works from the
    // new settings.
    TournamentOverRestTest() {
        WriteDataFile("services.json", json{{"databaseUrl", server.DatabaseUrl()}}.dump());
        FirebaseCommon::ResetForTests();
    }
    services::testkit::LoopbackServer server;
};

TEST_F(TournamentOverRestTest, ReadsSurviveTheNetworksFaultsWithOneAnswerEach) {
    InitializeClient();
    // Guards the whole test: on the embedded database the faults injected below would have no
    // effect.
    ASSERT_TRUE(FirebaseDb::DatabaseRef()->IsRemote());
    bool written = false;
    FirebaseDb::SendTournamentDrive(Drive(25.0f), 6, 0, 3, [&] { written = true; });
    ASSERT_TRUE(RunUntilServed([&] { return written; }));
    EXPECT_EQ(ReadDrive(6, 0, 3).successes, 1);

    using services::testkit::Fault;
    struct Case {
        const char* what;
        Fault fault;
        int successes;
    };
    // A delay is not an error, so this is the one case expected to succeed.
    Fault slow;
    slow.delay = std::chrono::milliseconds(300);
    Fault broken;
    broken.status = 500;
    broken.body = R"({"error": "internal"})";
    Fault malformed;
    malformed.malformedJson = true;
    Fault oversized;
    oversized.oversizedBytes = 5 * 1024 * 1024;
    // The same 5 MiB body, but chunked transfer announces no total length in advance, so the limit
    // has to be enforced while the body is being received.
    Fault chunked = oversized;
    chunked.chunked = true;
    Fault denied;
    denied.status = 401;
    denied.body = R"({"error": "Permission denied"})";
    const Case cases[] = {{"slow", slow, 1},           {"server error", broken, 0},
                          {"malformed", malformed, 0}, {"oversized", oversized, 0},
                          {"chunked", chunked, 0},     {"denied", denied, 0}};
    for (const Case& c : cases) {
        // The fault is matched by a part of the request path and is used up by one read, so it is
        // injected again for each case.
        server.InjectFault("l_6/R_0/D_3", c.fault);
        const Answer a = ReadDrive(6, 0, 3);
        EXPECT_EQ(a.successes, c.successes) << c.what;
        // Neither a late nor a broken reply may lead to two callbacks.
        EXPECT_EQ(a.Total(), 1) << c.what;
    }
    server.InjectFault("ChildCount", malformed);
    EXPECT_EQ(ReadCount(6).failures, 1);
    // The fault is spent, so this second read gets through and finds no count, which reads as 0.
    EXPECT_EQ(ReadCount(6).count, 0);  // no node on the server yet
    server.InjectFault("p_4", broken);
    EXPECT_EQ(ReadProfile(4).failures, 1);
}

TEST_F(TournamentOverRestTest, TheServersTreeHoldsTheNodesTheGameWrote) {
    InitializeClient();
    TournamentManager& manager = Manager();
    FirebaseDb::SetTournamentChildCountForLevel(8, 5);
    FirebaseDb::SendTournamentProfile(TournamentManager::GetRandomProfile(), manager.ProfileSaveIndex());
    // The manager's own reads are requests as well, so two of them do not prove that both writes
    // have arrived. The extra 200 ms below leave time for those.
    ASSERT_TRUE(RunUntilServed([&] { return server.Requests().size() >= 2; }));
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // Used as a timed loop: the condition turns true when the time is up, and the game keeps
    // running until then.
    RunUntilServed([&] { return std::chrono::steady_clock::now() >= settle; });
    json count;
    // Looks into the server's data directly, so a fault in the client's reading cannot hide one in
    // its writing.
    server.Tree().Get(FirebaseDb::GetTournamentRef(8).Child(FirebaseDb::TournamentChildCountKey), {}, count);
    EXPECT_EQ(count, 5);
    json profile;
    server.Tree().Get(FirebaseDb::GetTournamentProfilesRef(manager.ProfileSaveIndex()), {}, profile);
    EXPECT_TRUE(profile.is_string());
    // Confirms that the count travelled as a PUT to a ".json" address, the form the REST protocol
    // uses to store a value at a path.
    bool sawPut = false;
    for (const auto& r : server.Requests())
        sawPut = sawPut || (r.method == "PUT" && r.target.find("/ChildCount.json") != std::string::npos);
    EXPECT_TRUE(sawPut);
}

}  // namespace
