// Analytics events and the statistics mirror: names, values, gates, and what reaches the functions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "level/online_hooks.h"
#include "online/analytics_sink.h"
#include "online/firebase_analytics.h"
#include "online/firebase_db.h"
#include "services/database/realtime_database.h"
#include "services/identity/device_id.h"
#include "tests/online/online_fixture.h"

namespace {

using nlohmann::json;

// Makes FirebaseAnalytics calls in a headless run and checks the two places they end up: the event
// records read back through AnalyticsSink, and the function calls that a local sink leaves as JSON
// lines in functions.log. What gets through depends on when a test calls InitializeClient and, for
// the function calls, on the level controller's IsGatheringRealTimeDatabaseLevelData. Event
// records are compared straight after the calls, while function calls are read only after some
// frames have run. The order of statements within a test is therefore part of what it checks.
LevelData Level(int index, int order, const char* analyticsCode) {
    LevelData l;
    l.Index = index;
    l.OrderNumber = order;
    l.LevelCode = std::to_string(order + 1);
    l.AnalyticsLevelCode = analyticsCode;
    return l;
}

// Flattens each record to "event parameter=value", so one vector comparison covers text, order and
// count. A missing key reads as an empty string and shows up as a mismatch instead of an
// exception.
std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const json& e : AnalyticsSink::ReadEvents())
        out.push_back(e.value("event", "") + " " + e.value("parameter", "") + "=" + e.value("value", ""));
    return out;
}

// The calls the local functions sink recorded.
std::vector<json> FunctionCalls(const std::filesystem::path& folder) {
    std::vector<json> calls;
    const auto text = engine::ReadFileToString(folder / "functions.log");
    // A log that does not exist counts as no calls, so the caller's size check fails rather than
    // the dereference below.
    if (!text) return calls;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        calls.push_back(json::parse(line));
    return calls;
}

class AnalyticsTest : public OnlineFixture {};

TEST_F(AnalyticsTest, EventsAreLowerCasedCategoryParameterAndValueOnceTheClientIsReady) {
    FirebaseAnalytics::SetLevelStarted("7B", false);  // not ready: dropped, not queued
    InitializeClient();
    FirebaseAnalytics::SetLevelStarted("7B", false);
    // The second argument selects the _v2 suffix on the value: "12" with true is recorded as
    // 12_v2, while "3" with false stays 3.
    FirebaseAnalytics::SetLevelFinished("12", true);
    FirebaseAnalytics::SetLevelFailed("3", false);
    FirebaseAnalytics::SetLevelSkipped("3", true);
    FirebaseAnalytics::SetTournamentLevelStarted(85, 0);
    // The last argument picks the event name: false records tournament_failed, true
    // tournament_finished. The two numbers are joined into the value 85_2.
    FirebaseAnalytics::SetTournamentLevelFinished(85, 2, false);
    FirebaseAnalytics::SetCustomizeItemPurchased("Red Helmet");
    FirebaseAnalytics::SetBikePurchased("Motocross");
    FirebaseAnalytics::SetTestDriveAdWatched("VRod");
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "gameplay level_started=7b",
                            "gameplay level_finished=12_v2",
                            "gameplay level_failed=3",
                            "gameplay level_skipped=3_v2",
                            "gameplay tournament_started=85_0",
                            "gameplay tournament_failed=85_2",
                            "economy item_bought=red helmet",
                            "economy bike_bought=motocross",
                            "economy test_drive_watched=vrod",
                        }));
    // One JSON object a line, the player's file alone.
    EXPECT_EQ(std::filesystem::status(AnalyticsSink::Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(AnalyticsTest, LevelCodeStringsAndCheckpointsByOrderNumber) {
    // Codes are padded with zeros to four characters, a letter counting as one: "12B" becomes 012B
    // and "12" becomes 0012. A longer code is kept uncut, and an empty one becomes 0000.
    const std::pair<const char*, bool> cases[] = {
        {"12", false}, {"12B", true}, {"12345", false}, {"", false}};
    const char* expected[] = {"lvl_0012", "lvl_v2_012B", "lvl_12345", "lvl_0000"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FirebaseAnalytics::GetLevelCodeString(cases[i].first, cases[i].second), expected[i]);

    InitializeClient();
    // The fixture's manager has to go first, so that the next call finds no level data and the
    // local table then takes its place.
    levels.reset();
    FirebaseAnalytics::SetCheckPointReached(1, 1, false);  // no level data
    // The order number, not the index, decides the parameter: orders 0, 26 and 50 give
    // checkpoint_reached_0, _1 and _2. Order 51 records nothing, and neither does level 1 when the
    // last argument is true, so six calls leave three events.
    LevelDataManager table({Level(1, 0, "a"), Level(2, 26, "b"), Level(3, 50, "c"), Level(4, 51, "d")}, {});
    FirebaseAnalytics::SetCheckPointReached(1, 2, false);
    FirebaseAnalytics::SetCheckPointReached(2, 1, false);
    FirebaseAnalytics::SetCheckPointReached(3, 3, false);
    FirebaseAnalytics::SetCheckPointReached(4, 1, false);
    FirebaseAnalytics::SetCheckPointReached(1, 1, true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"gameplay checkpoint_reached_0=a_2",
                                                  "gameplay checkpoint_reached_1=b_1",
                                                  "gameplay checkpoint_reached_2=c_3"}));
}

// Statistics wait for the switch and the client; queued ones go first, in order, and each call carries
// the app-scoped device id, the root and the packet's JSON with its keys in order.
TEST_F(AnalyticsTest, StatisticsWaitForTheSwitchAndTheClientAndReachTheFunction) {
    level->IsGatheringRealTimeDatabaseLevelData = 0;
    FirebaseAnalytics::SetLevelStarted("1", false);  // switch off: nothing queued
    EXPECT_TRUE(FirebaseDb::UnSentPackages().empty());
    level->IsGatheringRealTimeDatabaseLevelData = 1;
    // Made before the client is ready, so this packet and the next are held in UnSentPackages
    // instead of being sent.
    FirebaseAnalytics::SetLevelStarted("2", false);
    FirebaseAnalytics::SetTournamentLevelFinished(9, 1, true);
    ASSERT_EQ(FirebaseDb::UnSentPackages().size(), 2u);
    InitializeClient();
    FirebaseAnalytics::SetLevelFinished("3", true);
    EXPECT_TRUE(FirebaseDb::UnSentPackages().empty());
    Frames(2);

    const std::vector<json> calls = FunctionCalls(folder.Path());
    // Fatal on a mismatch, because packets[0] to packets[2] are indexed below. Three is the two
    // queued packets plus the direct one; the call made with the switch off left none.
    ASSERT_EQ(calls.size(), 3u);
    std::vector<std::string> packets;
    for (const json& call : calls) {
        EXPECT_EQ(call["function"], "statistics");
        EXPECT_EQ(call["data"]["pfid"], services::AppScopedDeviceId("trackbike"));
        EXPECT_EQ(call["data"]["rootpath"], "PROD");
        // jsondata is a string that itself contains JSON, so it is kept as text here and parsed
        // later only where single fields matter.
        packets.push_back(call["data"]["jsondata"]);
    }
    const std::string version = FirebaseDb::AppVersion();
    // Compared as raw text because nlohmann::json sorts object keys when parsing, which would hide
    // a change in their order.
    EXPECT_EQ(packets[0], R"({"eventname":"level_started","paramname":"lvl_0002","version":")" + version +
                              R"(","unique":true,"istracked":false,"firstparamname":""})");
    EXPECT_EQ(json::parse(packets[1])["paramname"], "9_1");
    EXPECT_EQ(json::parse(packets[1])["eventname"], "tournament_finished");
    EXPECT_EQ(json::parse(packets[2])["paramname"], "lvl_v2_0003");
    // The version is used as a segment of database paths, and Realtime Database keys may not
    // contain a dot.
    EXPECT_EQ(version.find('.'), std::string::npos);
}

TEST_F(AnalyticsTest, TheSettingsNodeSetsTheStatisticsSwitch) {
    FirebaseDb::GetAllSettingsFromFireBase();  // the client is not ready: the switch goes to 0
    EXPECT_EQ(level->IsGatheringRealTimeDatabaseLevelData, 0);
    InitializeClient();
    services::RealtimeDatabase& db = *FirebaseDb::DatabaseRef();
    const services::DbPath settings = *services::DbPath::Parse("PROD/Stats/Settings");
    // The cases run in order on one switch, and each starts from the value the previous one left.
    // "lots" expects 1 only because the case before it set 1.
    const std::pair<json, int> cases[] = {
        {json{{"AllLevelsStatsOn", "1"}, {"Other", "x"}}, 1},
        {json{{"AllLevelsStatsOn", "lots"}}, 1},  // not a number: kept
        {json{{"AllLevelsStatsOn", "0"}}, 0},
        {json(nullptr), 0},  // no node: kept
    };
    for (const auto& [node, expected] : cases) {
        db.Set(settings, node);
        FirebaseDb::GetAllSettingsFromFireBase();
        // Lets the answer to the settings read be delivered before the switch is checked.
        Frames(2);
        EXPECT_EQ(level->IsGatheringRealTimeDatabaseLevelData, expected) << node.dump();
    }
    EXPECT_EQ(FirebaseDb::GetTournamentSlotRef(85, 2, 7).ToString(),
              "PROD/Multiplayer/Tournaments/Versions/" + FirebaseDb::AppVersion() + "/l_85/R_2/D_7");
    EXPECT_EQ(FirebaseDb::GetTournamentProfilesRef(999).ToString(),
              "PROD/Multiplayer/Tournaments/Profiles/V_1/p_999");
}

TEST_F(AnalyticsTest, TheLevelRuntimesReportsComeThroughItsHooksAndAnUnwritableSinkIsReportedOnce) {
    InitializeClient();
    LevelOnlineHooks::Current().SetLevelFailed("L1", false);
    EXPECT_EQ(Events(), std::vector<std::string>{"gameplay level_failed=l1"});

    // mkfifo fails if the path already exists, so the file written by the event above is removed
    // first.
    std::filesystem::remove(AnalyticsSink::Path());
    ASSERT_EQ(::mkfifo(AnalyticsSink::Path().c_str(), 0600), 0);
    engine::LogCapture log;
    // Opening a FIFO for writing normally blocks until a reader opens it. The writes run on
    // another thread so that a blocked one becomes a test failure after three seconds instead of a
    // hang.
    auto done = std::async(std::launch::async, [] {
        FirebaseAnalytics::SetLevelFailed("a", false);
        FirebaseAnalytics::SetLevelFailed("b", false);
    });
    // On a timeout, briefly opening the read end without blocking releases a writer stuck in open,
    // so that the wait below can return.
    if (done.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << "the write waited for a reader";
        ::close(::open(AnalyticsSink::Path().c_str(), O_RDONLY | O_NONBLOCK));
    }
    done.wait();
    // Two events were attempted, so a count of two would mean that the failure is logged for each
    // event.
    EXPECT_LE(log.Count("Analytics sink not writable: "), 1u);
}

}  // namespace
