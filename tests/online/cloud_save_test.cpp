// The cloud copy of the progress against the loopback server's cloud-save protocol: a copy written from
// one data folder restores on a fresh one; a copy that does not read whole changes nothing; a restore
// that did not finish never lets this device replace a larger copy.
#include <nlohmann/json.hpp>

#include "core/helpers/string_compression.h"
#include "core/store/player_prefs_helper.h"
#include "engine/base/log.h"
#include "online/cloudsave/playfab_data_snapshot.h"
#include "online/cloudsave/playfab_login_manager.h"
#include "online/cloudsave/playfab_manager.h"
#include "services/identity/device_id.h"
#include "tests/online/online_fixture.h"
#include "tests/services/support/loopback_server.h"

namespace {

using nlohmann::json;

class CloudSaveTest : public OnlineFixture {
protected:
    CloudSaveTest() {
        server.SetTitleId("T1");
        UseServer();
    }
    // services.json of the current data folder names the loopback server; the client starts anew.
    void UseServer() {
        WriteDataFile("services.json",
                      json{{"cloudSaveUrl", server.CloudSaveUrl()}, {"cloudSaveTitleId", "T1"}}.dump());
        FirebaseCommon::ResetForTests();
    }
    void Fresh(engine::testing_support::TempFolder& other) {
        SwitchDataFolder(other.Path());
        UseServer();
    }
    PlayfabManager& Manager() { return engine::CreateObject("Cloud").AddComponent<PlayfabManager>(); }

    // Progress worth uploading: levels 1..11 won (so the highest open order number passes 8; level 7 is
    // a bonus level), times, currencies and an item.
    void Play() {
        for (int level = 1; level <= 11; ++level) {
            levels->SetStarsFromLevel(level, level % 3 + 1);
            levels->SetNewBestLevelTime(level, 20.0f + static_cast<float>(level));
        }
        levels->SetStarsFromLevel(LevelDataManager::SecondRoundLevelIndexOffset + 2, 2);
        levels->GetHighestOpenOrderNumber();
        store->SetCoins(1234);
        store->SetGems(56);
        items->OnItemAddedToInventory(1, ItemEquipmentSlot::Head);
        store->SetPlayerExperience(700);
        store->SetPlayerLevel(4);
    }
    // The copy the server holds for this machine's device id, if any.
    std::optional<PlayfabDataSnapshot> CloudCopy() {
        const services::CloudLoginResult account =
            server.Accounts().Login(services::AppScopedDeviceId("trackbike"), false);
        if (!account.Ok()) return std::nullopt;
        const services::UserDataResult data = server.Accounts().GetUserData(account.playerId, {"Data"});
        const auto record = data.data.find("Data");
        if (record == data.data.end()) return std::nullopt;
        return PlayfabDataSnapshot::FromCompressed(record->second.value);
    }
    void SetCloudCopy(const std::string& value) {
        const services::CloudLoginResult account =
            server.Accounts().Login(services::AppScopedDeviceId("trackbike"), true);
        server.Accounts().UpdateUserData(account.playerId, {{"Data", value}});
    }
    // Until no login is under way and the calls after it had time to answer.
    bool AwaitIdle() {
        if (!RunUntilServed([] { return !PlayfabLoginManager::IsLoggingIn(); })) return false;
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        RunUntilServed([&] { return std::chrono::steady_clock::now() >= settle; });
        return true;
    }

    services::testkit::LoopbackServer server;
};

TEST_F(CloudSaveTest, ACopyWrittenOnOneDataFolderRestoresOnAFreshOne) {
    Play();
    Manager();
    ASSERT_TRUE(RunUntilServed([&] { return CloudCopy().has_value(); }));
    EXPECT_TRUE(PlayfabLoginManager::IsLoggedIn());
    const PlayfabDataSnapshot uploaded = *CloudCopy();
    EXPECT_EQ(uploaded.Coins, 1234);

    engine::testing_support::TempFolder other;
    Fresh(other);
    EXPECT_EQ(store->Coins(), 0);
    Manager();
    PlayfabLoginManager::CheckIfAccountExist();  // a new player's first start
    ASSERT_TRUE(RunUntilServed([&] { return store->Coins() == 1234; }));
    EXPECT_EQ(store->Gems(), 56);
    EXPECT_EQ(levels->GetStarsFromLevel(7), 7 % 3 + 1);
    EXPECT_EQ(levels->GetStarsFromLevel(LevelDataManager::SecondRoundLevelIndexOffset + 2), 2);
    EXPECT_FLOAT_EQ(levels->GetBestLevelTime(9), 29.0f);
    EXPECT_GE(levels->GetHighestOpenLevelNumber(), 9);
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(1, ItemEquipmentSlot::Head));  // the item manager read it again
    EXPECT_EQ(experience->currentLevel, 4);
    EXPECT_EQ(experience->currentExperience, 700);
    EXPECT_FALSE(PlayfabLoginManager::IsRestorePending());
    // Written to disk as well.
    NewRun();
    EXPECT_EQ(store->Coins(), 1234);
}

TEST_F(CloudSaveTest, SnapshotsAreCheckedWholeBeforeAnythingIsWritten) {
    Play();
    PlayfabDataSnapshot good;
    good.InitializeFromLocalData();
    const json base = json::parse(good.ToJsonText());
    ASSERT_TRUE(PlayfabDataSnapshot::FromJsonText(base.dump()));
    auto with = [&](const char* key, json value) {
        json copy = base;
        if (value.is_discarded()) {
            copy.erase(key);
        } else {
            copy[key] = std::move(value);
        }
        return copy.dump();
    };
    const std::string hostile[] = {
        with("Gems", json::value_t::discarded),
        with("Coins", -1),
        with("Gems", "56"),
        with("XP", 1.5),
        with("Level", 0),
        with("LvlStars", json::array({1, 4})),
        with("LvlStars2", json::array({-1})),
        with("Items", json::array({nullptr})),
        with("Items", json::array({json::array({99999}), nullptr, nullptr, nullptr, nullptr, nullptr})),
        with("Bikes", json::array({9})),
        with("LvlTimes", json::array({-3.0})),
        with("Secret", "x"),
        "[1, 2]",
        "{\"Gems\": ",
    };
    for (const std::string& text : hostile) {
        std::string why;
        EXPECT_FALSE(PlayfabDataSnapshot::FromJsonText(text, &why)) << text;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(PlayfabDataSnapshot::FromCompressed("not base64 at all!"));
    // A copy without the times (an older one) reads, and leaves the local times alone.
    EXPECT_TRUE(PlayfabDataSnapshot::FromJsonText(with("LvlTimes", json::value_t::discarded)));
}

TEST_F(CloudSaveTest, ACorruptOrHostileCloudCopyChangesNothingLocally) {
    json hostile = json::parse([] {
        PlayfabDataSnapshot s;
        s.LvlStars = {3, 3, 3};
        s.Coins = 5;
        return s.ToJsonText();
    }());
    hostile["LvlStars"][1] = 7;
    const std::string copies[] = {"garbage", StringCompression::Compress(std::string_view("{not json")),
                                  StringCompression::Compress(std::string_view(hostile.dump()))};
    for (const std::string& copy : copies) {
        SetCloudCopy(copy);
        NewRun();
        UseServer();
        store->SetCoins(10);
        levels->SetStarsFromLevel(1, 1);
        Manager();
        engine::LogCapture log;
        PlayfabLoginManager::CheckIfAccountExist();
        ASSERT_TRUE(AwaitIdle());
        EXPECT_GE(log.Count("Exception parsing data: "), 1u);
        EXPECT_EQ(store->Coins(), 10);
        EXPECT_EQ(levels->GetStarsFromLevel(1), 1);
        EXPECT_EQ(levels->GetStarsFromLevel(2), 0);
    }
}

// The first restore fails (the server is down); the player plays on and buys something, which makes the
// game want to upload. The larger cloud copy must come down rather than be replaced.
TEST_F(CloudSaveTest, AFailedRestoreNeverOverwritesALargerCloudCopy) {
    Play();
    Manager();
    ASSERT_TRUE(RunUntilServed([&] { return CloudCopy().has_value(); }));

    engine::testing_support::TempFolder other;
    Fresh(other);
    Manager();
    server.InjectFault("LoginWithCustomID", {.status = 503, .body = "down"}, -1);
    PlayfabLoginManager::CheckIfAccountExist();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(PlayfabLoginManager::IsRestorePending());
    server.ClearFaults();
    levels->SetStarsFromLevel(1, 3);
    store->SetIapBought(true);
    store->SetCoins(3);

    NewRun();
    UseServer();
    Manager();
    ASSERT_TRUE(RunUntilServed([&] { return store->Coins() == 1234; }));  // the cloud copy came down
    ASSERT_TRUE(AwaitIdle());
    EXPECT_FALSE(PlayfabLoginManager::IsRestorePending());
    EXPECT_EQ(CloudCopy()->Coins, 1234);
    EXPECT_EQ(CloudCopy()->LvlStars, PlayfabDataSnapshot(*CloudCopy()).LvlStars);
    EXPECT_EQ(levels->GetStarsFromLevel(10), 10 % 3 + 1);

    // From now on this device uploads as usual.
    store->SetCoins(2000);
    NewRun();
    UseServer();
    Manager();
    ASSERT_TRUE(RunUntilServed([&] { return CloudCopy() && CloudCopy()->Coins == 2000; }));
}

TEST_F(CloudSaveTest, TheUploadLogsInOnlyForPlayersWithProgressOrAPurchase) {
    for (int level = 1; level <= 10; ++level)
        levels->SetStarsFromLevel(level, 1);  // orders 0..8 won (and bonus level 7): 8 is the highest open
    levels->GetHighestOpenOrderNumber();
    EXPECT_EQ(levels->GetHighestOpenLevelNumber(), 8);
    EXPECT_FALSE(PlayfabLoginManager::ShouldLogin());
    store->SetIapBought(true);
    EXPECT_TRUE(PlayfabLoginManager::ShouldLogin());
    store->SetIapBought(false);
    levels->SetStarsFromLevel(11, 1);
    levels->GetHighestOpenOrderNumber();
    EXPECT_TRUE(PlayfabLoginManager::ShouldLogin());

    // The stored custom id is the app-scoped device id, made on first use; forgetting it makes it anew.
    EXPECT_EQ(PlayfabLoginManager::GetCusomID(), services::AppScopedDeviceId("trackbike"));
    PlayfabLoginManager::ForgetPlayfabID();
    EXPECT_EQ(store->GetData<std::optional<std::string>>("jjjjjsad", std::nullopt), std::string());
    EXPECT_EQ(PlayfabLoginManager::GetCusomID(), services::AppScopedDeviceId("trackbike"));
}

}  // namespace
