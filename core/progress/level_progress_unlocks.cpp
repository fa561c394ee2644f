/*
 * Decides which rewards along the main level sequence are earned, hands them out and remembers the
 * claims. Whether one is earned is worked out afresh by comparing UnlocksAfterLevel with the
 * highest open order number of LevelDataManager. Claims are a map from RewardID to bool that is
 * read from the save store when needed and written back whole. Several searches stop at the first
 * match and so depend on the order of the list.
 */
#include "core/progress/level_progress_unlocks.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/item_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/base/log.h"

LevelProgressUnlocksSO LevelProgressUnlocksSO::Load() {
    return JsonHelpers::GetDataFromJsonJson<LevelProgressUnlocksSO>("LevelRewards", LevelProgressUnlocksSO{});
}

int LevelProgressUnlocksSO::HighestOpen() {
    const LevelDataManager* levels = LevelDataManager::Instance();
    // With -1 no reward counts as earned, as long as its UnlocksAfterLevel is 0 or more.
    return levels ? levels->_highestOpenLevelOrderNumber : -1;
}

void LevelProgressUnlocksSO::Store(const std::map<int, bool>& claims) {
    if (LocalDataManager* store = LocalDataManager::Instance()) store->SetLevelProgressRewardsClaimed(claims);
}

std::map<int, bool> LevelProgressUnlocksSO::GetCurrentClaimedList() const {
    const LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return {};
    return store->LevelProgressRewardsClaimed().value_or(std::map<int, bool>{});
}

bool LevelProgressUnlocksSO::IsRewardClaimed(const LevelProgressUnlock& data) const {
    const std::map<int, bool> claims = GetCurrentClaimedList();
    auto it = claims.find(data.RewardID);
    return it != claims.end() && it->second;
}

const LevelProgressUnlock* LevelProgressUnlocksSO::GetRewardWithId(int id) const {
    for (const auto& e : LevelProgressUnlocks) {
        if (e.RewardID == id) return &e;
    }
    return nullptr;
}

const LevelProgressUnlock* LevelProgressUnlocksSO::GetRewardAtIndex(int earlierLevel) const {
    for (const auto& e : LevelProgressUnlocks) {
        if (e.UnlocksAfterLevel == earlierLevel) return &e;
    }
    return nullptr;
}

const LevelProgressUnlock* LevelProgressUnlocksSO::GetNextReward() const {
    const int h = HighestOpen();
    for (const auto& e : LevelProgressUnlocks) {
        // The list order makes the first hit the nearest one. With level 7 open and rewards after
        // 3, 7 and 12, this returns the one after 12.
        if (e.UnlocksAfterLevel > h) return &e;
    }
    return nullptr;
}

const LevelProgressUnlock* LevelProgressUnlocksSO::GetAndClaimUnlockedRewardIfExists() const {
    const int h = HighestOpen();
    for (const auto& e : LevelProgressUnlocks) {
        // A reward after the highest open level itself already counts as earned here, unlike in
        // ClaimAllRewardsThatAreUnClaimed.
        if (e.UnlocksAfterLevel <= h && !IsRewardClaimed(e)) return &e;
    }
    return nullptr;
}

void LevelProgressUnlocksSO::ClaimRewardWithID(int id) {
    std::map<int, bool> claims = GetCurrentClaimedList();
    // An id not in the map is inserted as false. The reference lets the assignment below change
    // the map that is stored at the end.
    bool& claimed = claims[id];
    if (claimed) {
        engine::Log::Error("ALREADY CLAIMED!");
        return;
    }
    claimed = true;
    // An id without an entry grants nothing, yet is still stored as claimed.
    if (const LevelProgressUnlock* entry = GetRewardWithId(id)) {
        switch (entry->RewardType) {
            case RewardType::Chest:
                if (MainMenuHooks::Current().HasMainMenu()) {
                    MainMenuHooks::Current().OpenRewardChest(1, entry->idOfReward,
                                                             static_cast<int>(entry->SlotOfEquipment));
                } else {
                    ClaimRewardWithoutNotification(*entry);  // no screen to grant it: grant it here
                }
                break;
            case RewardType::Bike:
                if (BikeDataManager* bikes = BikeDataManager::Instance()) {
                    bikes->PurchaseBike(static_cast<Bike>(entry->idOfReward), false);
                }
                break;
            default:
                engine::Log::Error("UNSUPPORTED REWARD TYPE");
        }
    }
    // This map was read before the reward was handed out, so code run by the hand-out must not
    // store claims itself: they would be overwritten here.
    Store(claims);
}

void LevelProgressUnlocksSO::ClaimAllRewardsThatAreUnClaimed() {
    const int h = HighestOpen();
    for (const auto& e : LevelProgressUnlocks) {
        // With level 7 open, rewards after 3 and 5 are claimed and the one after 7 is left for the
        // reward screen.
        if (e.UnlocksAfterLevel >= h) continue;
        // Reading and storing for each entry records a reward right after it is granted, and a
        // RewardID that occurs twice is granted once.
        std::map<int, bool> claims = GetCurrentClaimedList();
        if (claims[e.RewardID]) continue;
        claims[e.RewardID] = true;
        ClaimRewardWithoutNotification(e);
        Store(claims);
    }
}

// Grants only and records nothing. The caller has to store the claim, or the same reward can be
// granted again.
void LevelProgressUnlocksSO::ClaimRewardWithoutNotification(const LevelProgressUnlock& e) {
    switch (e.RewardType) {
        case RewardType::Chest:
            if (ItemDataManager* items = ItemDataManager::Instance()) {
                items->OnItemAddedToInventory(e.idOfReward, e.SlotOfEquipment);
                items->AddNotificationToItem(e.SlotOfEquipment, e.idOfReward);
            }
            return;
        case RewardType::Bike:
            if (BikeDataManager* bikes = BikeDataManager::Instance())
                bikes->PurchaseBike(static_cast<Bike>(e.idOfReward), false);
            return;
    }
    engine::Log::Error("REWARD TYPE IS NOT SUPPORTED: " + std::to_string(static_cast<int>(e.RewardType)));
}

const LevelProgressUnlock* LevelProgressUnlocksSO::GetBikeUnlock() const {
    for (const auto& e : LevelProgressUnlocks) {
        if (e.RewardType == RewardType::Bike) return &e;
    }
    return nullptr;
}

// Answers from level progress, not from the stored claims: true once the highest open level
// reaches the first bike entry, even if that reward has not been claimed.
bool LevelProgressUnlocksSO::IsBikeUnlockClaimed() const {
    const LevelProgressUnlock* bike = GetBikeUnlock();
    return bike && bike->UnlocksAfterLevel <= HighestOpen();
}

// Tells whether a chest in the table holds the item, whether or not it has been earned.
bool LevelProgressUnlocksSO::IsItemUnlockedByLevelProgress(ItemEquipmentSlot slot, int id) const {
    for (const auto& e : LevelProgressUnlocks) {
        if (e.RewardType == RewardType::Chest && e.SlotOfEquipment == slot && e.idOfReward == id) return true;
    }
    return false;
}

int LevelProgressUnlocksSO::GetTotalAdditionOfScrollRectFromRewards(LevelSelectFilter filter) const {
    if (filter != LevelSelectFilter::NoFilter) return 0;
    int total = 0;
    for (const auto& e : LevelProgressUnlocks)
        total += e.RequiredPixelInLevelSelection;
    return total;
}

int LevelProgressUnlocksSO::GetTotalPixelsNeededUntilLevel(int levelNum, LevelSelectFilter filter) const {
    if (filter != LevelSelectFilter::NoFilter) return 0;
    int total = 0;
    for (const auto& e : LevelProgressUnlocks) {
        // Stopping here relies on the list order. The marker after levelNum itself is not counted:
        // with 25 pixels each after levels 3 and 7, level 7 gives 25 and level 8 gives 50.
        if (e.UnlocksAfterLevel >= levelNum) break;
        total += e.RequiredPixelInLevelSelection;
    }
    return total;
}

int LevelProgressUnlocksSO::GetAdditionalPixelsBetweenLevels(int earlierLevel) const {
    // Only the first reward after that level counts, whereas the totals above add up each entry.
    const LevelProgressUnlock* e = GetRewardAtIndex(earlierLevel);
    return e ? e->RequiredPixelInLevelSelection : 0;
}

void LevelProgressUnlocksSO::ClearRewardData() {
    // Forgets the claims only; items and bikes already granted are not taken back, and earned
    // rewards can be claimed again.
    Store({});
}

bool ReadJson(std::string_view text, LevelProgressUnlocksSO& out, std::string& error) {
    // Positions are cast to RewardType, so the order must follow the enum.
    static constexpr std::string_view kRewardTypes[] = {"Chest", "Bike"};
    return json_read::Run(text, error, [&](const json_read::Json& j) {
        json_read::RequireObject(j);
        const json_read::Json* list = json_read::FindMember(j, "LevelProgressUnlocks");
        if (!list || !list->is_array()) throw json_read::ReadError("LevelProgressUnlocks is not a list");
        for (const json_read::Json& e : *list) {
            json_read::RequireObject(e);
            LevelProgressUnlock u;
            json_read::Member(e, "RewardID", u.RewardID, json_read::Int);
            json_read::Member(e, "UnlocksAfterLevel", u.UnlocksAfterLevel, json_read::Int);
            if (const json_read::Json* m = json_read::FindMember(e, "RewardType")) {
                u.RewardType = static_cast<RewardType>(json_read::Enum(*m, kRewardTypes));
            }
            json_read::Member(e, "idOfReward", u.idOfReward, json_read::Int);
            if (const json_read::Json* m = json_read::FindMember(e, "SlotOfEquipment")) {
                u.SlotOfEquipment = static_cast<ItemEquipmentSlot>(json_read::Enum(*m, kItemSlotNames));
            }
            json_read::Member(e, "RequiredPixelInLevelSelection", u.RequiredPixelInLevelSelection,
                              json_read::Int);
            // Entries keep the order of the text and are not sorted, so the resource has to list
            // them by UnlocksAfterLevel.
            out.LevelProgressUnlocks.push_back(u);
        }
    });
}
