/*
 * Drives the analytics, statistics and ad calls and compares what they leave behind, mostly as the
 * complete list of lines in the analytics log. The fixture points the data path at a temporary
 * folder and resets the Firebase state and the unsent queue, which are reached through static
 * calls and would otherwise carry over between tests. Events go to the log at once. Statistics
 * pass through a switch on the level controller and wait in the queue until the client is
 * initialised, then land in the same log.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogues/level_data.h"
#include "core/progress/level_data_manager.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "level/level_controller.h"
#include "level/online_hooks.h"
#include "online/ad_manager.h"
#include "online/analytics_log.h"
#include "online/firebase_analytics.h"
#include "online/firebase_common.h"
#include "online/firebase_db.h"
#include "tests/core/temp_folder.h"

namespace {

// Order numbers start at 0 and level codes at 1, so order 26 gives the code "27". The checkpoint
// reports use the analytics code instead.
LevelData Level(int index, int order, const char* analyticsCode) {
    LevelData l;
    l.Index = index;
    l.OrderNumber = order;
    l.LevelCode = std::to_string(order + 1);
    l.AnalyticsLevelCode = analyticsCode;
    return l;
}

// A headless engine, an empty data folder and a level controller.
class OnlineTest : public ::testing::Test {
protected:
    // The path is set before anything that could touch the data folder. An entry left in the
    // unsent queue by an earlier test would break the queue size checked later.
    OnlineTest() {
        engine::Application::SetPersistentDataPath(folder.Path());
        FirebaseCommon::ResetForTests();
        FirebaseDb::ResetUnSentPackages();
        level = &engine::CreateObject("Controllers").AddComponent<LevelController>();
    }
    ~OnlineTest() override { engine::Application::ClearPersistentDataPath(); }

    // Declared before the engine, so it is destroyed after it and the folder still exists while
    // the engine shuts down.
    TempFolder folder;
    engine::Engine engine;
    // Set in the constructor body, once the engine member exists; the fixture does not delete it.
    LevelController* level = nullptr;
};

TEST_F(OnlineTest, ReportsAreAppendedAsOneLineEach) {
    FirebaseAnalytics::SetLevelStarted("L1", false);
    FirebaseAnalytics::SetLevelFinished("L1", true);
    FirebaseAnalytics::SetLevelFailed("L2", false);
    FirebaseAnalytics::SetLevelSkipped("L3", true);
    // Here the bool is the result and picks tournament_failed, while in the calls above it adds
    // "_v2" to the level code. Level 85 and the 2 are joined as "85_2".
    FirebaseAnalytics::SetTournamentLevelFinished(85, 2, false);
    // Tabs separate the fields and a newline ends a record, so both must become spaces or this one
    // event would read back as extra fields and lines.
    FirebaseAnalytics::LogEvent("odd\tname", "Gameplay", "two\nlines");
    EXPECT_EQ(AnalyticsLog::ReadLines(), (std::vector<std::string>{
                                             "event\tlevel_started\tGameplay\tL1",
                                             "event\tlevel_finished\tGameplay\tL1_v2",
                                             "event\tlevel_failed\tGameplay\tL2",
                                             "event\tlevel_skipped\tGameplay\tL3_v2",
                                             "event\ttournament_failed\tGameplay\t85_2",
                                             "event\todd name\tGameplay\ttwo lines",
                                         }));
}

TEST_F(OnlineTest, ALogThatCannotBeWrittenIsReportedOnceAndNeverWaitedOn) {
    // A FIFO in place of the log, with no reader: a write must fail at once, not wait for one.
    ASSERT_EQ(::mkfifo(AnalyticsLog::Path().c_str(), 0600), 0);
    engine::LogCapture log;
    // The writes run on another thread, so a blocking open shows up as a timeout instead of
    // hanging the test.
    auto done = std::async(std::launch::async, [] {
        AnalyticsLog::Append("event", {"one"});
        AnalyticsLog::Append("event", {"two"});
    });
    if (done.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        // Opening the read end releases a writer stuck in its open. Without that, the wait below
        // would not return.
        ADD_FAILURE() << "the write waited for a reader";
        ::close(::open(AnalyticsLog::Path().c_str(), O_RDONLY | O_NONBLOCK));
    }
    done.wait();
    // Two appends failed, yet one message is expected.
    EXPECT_EQ(log.Count("Analytics log not writable: "), 1u);
    EXPECT_TRUE(AnalyticsLog::ReadLines().empty());

    // A new log is the player's alone.
    std::filesystem::remove(AnalyticsLog::Path());
    // Earlier failures must not switch the log off: with the FIFO gone, the next append creates a
    // regular file with mode 0600.
    AnalyticsLog::Append("event", {"three"});
    EXPECT_EQ(std::filesystem::status(AnalyticsLog::Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(OnlineTest, CheckpointReportsNeedLevelDataAndAFirstRoundLevelUpToOrder50) {
    FirebaseAnalytics::SetCheckPointReached(1, 1, false);  // no level data yet
    // The reports are not handed this object; constructing it is what makes the level data
    // available to them. Orders 0, 26 and 50 are reported in groups 0, 1 and 2, which is the
    // number at the end of the event name.
    LevelDataManager levels({Level(1, 0, "a"), Level(2, 26, "b"), Level(3, 50, "c"), Level(4, 51, "d")}, {});
    FirebaseAnalytics::SetCheckPointReached(1, 2, false);
    FirebaseAnalytics::SetCheckPointReached(2, 1, false);
    FirebaseAnalytics::SetCheckPointReached(3, 3, false);
    // Order 51 is just past the limit, so nothing is logged.
    FirebaseAnalytics::SetCheckPointReached(4, 1, false);
    // The same level as the first logged report, dropped because the last argument is true.
    FirebaseAnalytics::SetCheckPointReached(1, 1, true);
    EXPECT_EQ(AnalyticsLog::ReadLines(), (std::vector<std::string>{
                                             "event\tcheckpoint_reached_0\tGameplay\ta_2",
                                             "event\tcheckpoint_reached_1\tGameplay\tb_1",
                                             "event\tcheckpoint_reached_2\tGameplay\tc_3",
                                         }));
}

// The level runtime's reports come through its online hooks, installed with the online services.
TEST_F(OnlineTest, TheLevelRuntimesReportsReachTheLog) {
    LevelOnlineHooks& online = LevelOnlineHooks::Current();
    online.SetLevelStarted("L1", true);
    online.SetLevelFailed("L1", false);
    EXPECT_EQ(AnalyticsLog::ReadLines(), (std::vector<std::string>{
                                             "event\tlevel_started\tGameplay\tL1_v2",
                                             "event\tlevel_failed\tGameplay\tL1",
                                         }));
    // The two events above were logged without an initialised client; the hook is what initialises
    // it.
    EXPECT_FALSE(FirebaseCommon::IsInitialized());
    online.InitializeFirebase();
    EXPECT_TRUE(FirebaseCommon::IsInitialized());
}

TEST_F(OnlineTest, StatisticsWaitForTheSwitchAndTheClient) {
    // With the switch off the statistic is dropped, not queued: A has no statistic line in the
    // expected log, even after the client is ready.
    level->IsGatheringRealTimeDatabaseLevelData = 0;
    FirebaseAnalytics::SetLevelStarted("A", false);  // switch off: the event only
    level->IsGatheringRealTimeDatabaseLevelData = 1;
    FirebaseAnalytics::SetLevelStarted("B", false);  // not initialised: queued
    ASSERT_EQ(FirebaseDb::UnSentPackages().size(), 1u);
    EXPECT_EQ(FirebaseDb::UnSentPackages()[0].firstParam, "B");
    FirebaseCommon::Initialize();
    // The event for C is written first, then the queue is emptied, then C's own statistic follows.
    // That is why B's statistic comes after C's event but before C's statistic.
    FirebaseAnalytics::SetLevelFinished("C", false);  // the queued one goes first
    EXPECT_TRUE(FirebaseDb::UnSentPackages().empty());
    EXPECT_EQ(AnalyticsLog::ReadLines(), (std::vector<std::string>{
                                             "event\tlevel_started\tGameplay\tA",
                                             "event\tlevel_started\tGameplay\tB",
                                             "event\tlevel_finished\tGameplay\tC",
                                             "statistic\tlevel_started\tlevel\tall\tB",
                                             "statistic\tlevel_finished\tlevel\tall\tC",
                                         }));
}

TEST_F(OnlineTest, AdManagerShowsNothingAndStandsInForTheHooksWhileAlive) {
    EXPECT_FALSE(AdHooks::Current().HasAdManager());
    engine::SceneObject& object = engine::CreateObject("Ads");
    AdManager& ads = object.AddComponent<AdManager>();
    EXPECT_EQ(AdManager::Instance(), &ads);
    EXPECT_EQ(&AdHooks::Current(), &ads);
    EXPECT_FALSE(ads.IsTryingToShowInterstitial);
    EXPECT_FALSE(ads.IsRewardedAdAvailable(RewardedAdPlacement::None));
    EXPECT_FALSE(ads.IsRewardedAdAvailable(RewardedAdPlacement::SkipLevel));

    // The subscriptions come before the request because the failure is raised inside the call; no
    // frame runs before the check. The lambdas hold references to these locals, and the manager is
    // destroyed before they go out of scope.
    std::vector<RewardedAdPlacement> failed;
    int rewarded = 0;
    ads.OnRewardedAdFailed.Subscribe([&](RewardedAdPlacement p) { failed.push_back(p); });
    ads.OnRewardedAdRewarded.Subscribe([&](RewardedAdPlacement) { ++rewarded; });
    AdHooks::Current().TryToShowRewardedAd(RewardedAdPlacement::TestDrive);
    EXPECT_EQ(failed, std::vector<RewardedAdPlacement>{RewardedAdPlacement::TestDrive});
    EXPECT_EQ(rewarded, 0);

    // Immediate destruction makes the manager withdraw before the next line. The reference to it
    // must not be used from here on.
    engine::DestroyImmediate(object);
    EXPECT_EQ(AdManager::Instance(), nullptr);
    EXPECT_FALSE(AdHooks::Current().HasAdManager());
}

}  // namespace
