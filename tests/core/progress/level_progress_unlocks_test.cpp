/*
 * Checks the rewards given for level progress: claiming them, passing them on, and the extra map
 * pixels they take up. A claim is recorded in the store and its content goes to the item manager,
 * the bike manager or the menu hook, depending on the reward and the way it is claimed. The
 * fixture therefore sets up those receivers before a test claims anything, and moves progress by
 * writing the highest open number directly.
 */
#include "core/progress/level_progress_unlocks.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "engine/base/log.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

namespace {

// Reports that a main menu exists and records chest requests, so tests can tell a silent claim
// from one that opens a chest.
class ChestMenu : public MainMenuHooks {
public:
    bool HasMainMenu() const override { return true; }
    void OpenRewardChest(int amount, int setId, int setSlot) override {
        chests.push_back({amount, setId, setSlot});
    }
    std::vector<std::array<int, 3>> chests;
};

class Rewards : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        MainMenuHooks::Set(&menu);
        ItemDataAllSO catalogue;
        // Five default items are enough for id 3, which the chest reward gives out, to exist.
        catalogue.AllHeadItems.resize(5);
        catalogue.AllTorsoItems.resize(5);
        items = std::make_unique<ItemDataManager>(catalogue);
        items->Start();
        bikes = std::make_unique<BikeDataManager>(BikeDataStorageSO{}, BikeTestDriveUnlockAtLevel{});
        levels = std::make_unique<LevelDataManager>(std::vector<LevelData>{}, std::vector<LevelData>{});
        // The first reward belongs to level 4 and gives torso item 3; the second belongs to level
        // 9 and gives bike 2. Each adds 25 pixels to the map.
        rewards.LevelProgressUnlocks = {{0, 4, RewardType::Chest, 3, ItemEquipmentSlot::Torso, 25},
                                        {1, 9, RewardType::Bike, 2, ItemEquipmentSlot::Head, 25}};
    }
    void TearDown() override {
        // The hook points at a member of this fixture, so it must be cleared before the fixture is
        // destroyed.
        MainMenuHooks::Set(nullptr);
        CoreFixture::TearDown();
    }
    ChestMenu menu;
    std::unique_ptr<ItemDataManager> items;
    std::unique_ptr<BikeDataManager> bikes;
    std::unique_ptr<LevelDataManager> levels;
    LevelProgressUnlocksSO rewards;
};

TEST_F(Rewards, MenuStartClaimsSilentlyAndLeavesTheLatestForTheMap) {
    EXPECT_FALSE(rewards.GetAndClaimUnlockedRewardIfExists());
    EXPECT_EQ(store->Data()->Count(), 0u);  // asking changes nothing
    // With 9 reached both rewards are due. The bulk claim takes reward 0 and leaves reward 1.
    levels->_highestOpenLevelOrderNumber = 9;
    rewards.ClaimAllRewardsThatAreUnClaimed();
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(3, ItemEquipmentSlot::Torso));
    EXPECT_TRUE(items->ShouldNotificationBeVisibleForItem(ItemEquipmentSlot::Torso, 3));
    EXPECT_TRUE(menu.chests.empty());
    const LevelProgressUnlock* next = rewards.GetAndClaimUnlockedRewardIfExists();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->RewardID, 1);
    rewards.ClaimReward(*next);
    EXPECT_TRUE(bikes->IsBikeOpen(Bike::Trial));
    EXPECT_EQ(store->LevelProgressRewardsClaimed(), (std::map<int, bool>{{0, true}, {1, true}}));
    EXPECT_FALSE(rewards.GetAndClaimUnlockedRewardIfExists());

    engine::LogCapture log;
    rewards.ClaimRewardWithID(0);
    EXPECT_TRUE(log.Contains("ALREADY CLAIMED!"));
    rewards.ClearRewardData();
    // Clearing stores an empty map, not a missing one, and makes reward 0 claimable again.
    EXPECT_EQ(store->LevelProgressRewardsClaimed(), (std::map<int, bool>{}));
    rewards.ClaimRewardWithID(0);
    // A single claim opens a chest where the bulk claim did not: amount 1, item 3, slot 1 for
    // Torso.
    EXPECT_EQ(menu.chests, (std::vector<std::array<int, 3>>{{1, 3, 1}}));
}

TEST_F(Rewards, MapPixelsBeforeEachLevel) {
    struct Case {
        int level;
        LevelSelectFilter filter;
        int pixels;
    };
    // A reward's pixels count only for levels after its own: level 4 has 0 before it, 5 has 25,
    // and 12 has both rewards' 50. The star filter adds none.
    const Case cases[] = {{4, LevelSelectFilter::NoFilter, 0},
                          {5, LevelSelectFilter::NoFilter, 25},
                          {12, LevelSelectFilter::NoFilter, 50},
                          {12, LevelSelectFilter::LevelStars, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(rewards.GetTotalPixelsNeededUntilLevel(c.level, c.filter), c.pixels) << c.level;
    EXPECT_EQ(rewards.GetTotalAdditionOfScrollRectFromRewards(LevelSelectFilter::NoFilter), 50);
    EXPECT_EQ(rewards.GetAdditionalPixelsBetweenLevels(9), 25);
    EXPECT_EQ(rewards.GetAdditionalPixelsBetweenLevels(8), 0);
    EXPECT_TRUE(rewards.IsItemUnlockedByLevelProgress(ItemEquipmentSlot::Torso, 3));
    EXPECT_EQ(rewards.GetBikeUnlock()->RewardID, 1);
}

}  // namespace
