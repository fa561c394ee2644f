#pragma once

#include "core/catalogues/item_catalogue.h"
#include "core/progress/level_data_manager.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class RewardType : int { Chest = 0, Bike = 1 };

// A reward earned after a main level: an item from a chest or a bike.
struct LevelProgressUnlock {
    int RewardID = 0;
    int UnlocksAfterLevel = 0;  // order number of the main level after which it is earned
    ::RewardType RewardType = ::RewardType::Chest;
    int idOfReward = -1;  // item id (chest) or Bike value
    ItemEquipmentSlot SlotOfEquipment = ItemEquipmentSlot::Head;
    int RequiredPixelInLevelSelection = 25;  // extra width of its marker on the level map
};

// The rewards along the main sequence and their claim state (save store "LevelRewardsClaimed").
class LevelProgressUnlocksSO {
public:
    std::vector<LevelProgressUnlock> LevelProgressUnlocks;  // in order of UnlocksAfterLevel

    // The resource "Json/LevelRewards".
    static LevelProgressUnlocksSO Load();

    std::map<int, bool> GetCurrentClaimedList() const;
    bool IsRewardClaimed(const LevelProgressUnlock& data) const;
    const LevelProgressUnlock* GetRewardWithId(int id) const;
    const LevelProgressUnlock* GetRewardAtIndex(int earlierLevel) const;
    const LevelProgressUnlock* GetNextReward() const;
    // The first earned reward not yet claimed; claims nothing.
    const LevelProgressUnlock* GetAndClaimUnlockedRewardIfExists() const;
    void ClaimReward(const LevelProgressUnlock& data) { ClaimRewardWithID(data.RewardID); }
    // Claims with the reward screen; a claimed reward logs "ALREADY CLAIMED!".
    void ClaimRewardWithID(int id);
    // Silently claims every unclaimed reward after a level below the highest open one.
    void ClaimAllRewardsThatAreUnClaimed();
    void ClaimRewardWithoutNotification(const LevelProgressUnlock& levelProgressUnlock);
    const LevelProgressUnlock* GetBikeUnlock() const;
    bool IsBikeUnlockClaimed() const;
    bool IsItemUnlockedByLevelProgress(ItemEquipmentSlot slot, int id) const;
    int GetTotalAdditionOfScrollRectFromRewards(LevelSelectFilter filter) const;
    int GetTotalPixelsNeededUntilLevel(int levelNum, LevelSelectFilter filter) const;
    int GetAdditionalPixelsBetweenLevels(int earlierLevel) const;
    void ClearRewardData();

private:
    static int HighestOpen();
    static void Store(const std::map<int, bool>& claims);
};

bool ReadJson(std::string_view text, LevelProgressUnlocksSO& out, std::string& error);
