/*
 * Checks the game's catalogues against the rules the game code relies on and returns the problems
 * as text; an empty list means every check passed. CheckCatalogues loads each catalogue once and
 * passes it to its checker, together with the others it refers to. Checks record a problem and go
 * on, so one run shows many. Where a catalogue does not load, the checks that need its records are
 * left out.
 */
#include "core/catalogues/content_check.h"

#include "core/catalogues/bike_data.h"
#include "core/catalogues/game_data.h"
#include "core/catalogues/item_catalogue.h"
#include "core/catalogues/level_data.h"
#include "core/catalogues/small_catalogues.h"
#include "core/helpers/json_helpers.h"
#include "core/progress/level_experience_manager.h"
#include "core/progress/level_progress_unlocks.h"
#include "engine/base/log.h"

#include <set>

namespace {

// Collects failures in the order found. Check does not stop its caller, so code that goes on to
// use the tested value needs its own guard.
class Report {
public:
    void Check(bool ok, const std::string& what) {
        if (!ok) problems.push_back(what);
    }
    std::vector<std::string> problems;
};

// Calls ReadJson directly so that the reader's own error text ends up in the report, and tells a
// missing resource from one that does not read. Either way the caller gets nullopt.
template <class T>
std::optional<T> LoadCatalogue(Report& report, const char* name) {
    const std::optional<std::string> text = Resources::LoadText(std::string("Json/") + name);
    if (!text) {
        report.Check(false, std::string(name) + ": missing");
        return std::nullopt;
    }
    T out{};
    std::string error;
    if (!ReadJson(*text, out, error)) {
        report.Check(false, std::string(name) + ": " + error);
        return std::nullopt;
    }
    return out;
}

// Normal levels must be numbered 0, 1, 2 and so on in list order, and a bonus level repeats the
// number of the normal level before it: normal 0, normal 1, bonus 1, normal 2 passes. Indexes need
// only be unique and in range, in any order.
void CheckLevels(Report& r, const std::vector<LevelData>& levels) {
    r.Check(!levels.empty(), "Levels: no records");
    if (levels.empty()) return;
    // A bonus level in first place would have no earlier order number to share.
    r.Check(!levels.front().IsBonusLevel, "Levels: the first record is a bonus level");
    std::set<int> indexes;
    int nextOrder = 0;
    for (const LevelData& l : levels) {
        const std::string at = "Levels: index " + std::to_string(l.Index);
        r.Check(indexes.insert(l.Index).second, at + " is used twice");
        r.Check(l.Index >= 0 && l.Index < 1000000, at + " is outside 0..999999");
        if (l.IsBonusLevel) {
            r.Check(l.OrderNumber == nextOrder - 1,
                    at + ": a bonus level must share the order number before it");
            r.Check(DigitsValue(l.LevelCode).has_value(),
                    at + ": bonus code '" + l.LevelCode + "' has no digit");
        } else {
            r.Check(l.OrderNumber == nextOrder, at + ": order number " + std::to_string(l.OrderNumber) +
                                                    " where " + std::to_string(nextOrder) + " was due");
            // Only normal levels advance the count; after normal 1 it is 2, so a bonus level is
            // compared with 2 - 1 = 1.
            ++nextOrder;
        }
        // Equal targets pass, so 30 and 30 is accepted, while 50 for three stars with 45 for two
        // is not.
        r.Check(l.TargetTimeFor3Stars > 0 && l.TargetTimeFor3Stars <= l.TargetTimeFor2Stars,
                at + ": target times must satisfy 0 < 3-star <= 2-star");
        r.Check(l.NumberOfSecretCollectibles >= 0, at + ": negative secret count");
    }
}

// The entries must follow the order of the theme values, so that a theme's number is also its
// position.
void CheckThemes(Report& r, const LevelThemeSO& themes) {
    r.Check(themes.ThemeInfos.size() == 11, "Themes: expected 11 entries, one per theme");
    for (std::size_t i = 0; i < themes.ThemeInfos.size(); ++i) {
        r.Check(static_cast<std::size_t>(themes.ThemeInfos[i].Theme) == i,
                "Themes: entry " + std::to_string(i) + " describes another theme");
    }
}

// levelCount is the number of normal levels; their order numbers run from 0 to levelCount - 1.
void CheckBikes(Report& r, const BikeDataStorageSO& bikes, const BikeTestDriveUnlockAtLevel& drives,
                int levelCount) {
    for (int b = 1; b <= 7; ++b) {
        const BikeDataSO* entry = bikes.GetBikeDataForId(b);
        const std::string name(BikeName(static_cast<Bike>(b)));
        // The index test also rejects a bike found only at position 0, which the garage order
        // skips.
        r.Check(entry && bikes.GetBikeIndexFromId(b) >= 1,
                "Bikes: " + name + " missing from the garage list");
        // The missing bike is already reported, and the tests below would read through a null
        // pointer.
        if (!entry) continue;
        r.Check(entry->BikeType == static_cast<Bike>(b), "Bikes: " + name + " has another BikeType");
        r.Check(!entry->Name.empty() && entry->Price >= 0, "Bikes: " + name + " needs a name and a price");
        r.Check(!entry->BikePrefab.empty(), "Bikes: " + name + " has no gameplay template");
    }
    // Eight entries and not seven, because the table is indexed by Bike value and Null takes
    // position 0.
    r.Check(drives.TestDriveUnlockedAt.size() == 8, "BikeTestDrives: expected one entry per Bike value 0..7");
    for (std::size_t i = 0; i < drives.TestDriveUnlockedAt.size(); ++i) {
        const auto& d = drives.TestDriveUnlockedAt[i];
        r.Check(static_cast<std::size_t>(d.BikeType) == i,
                "BikeTestDrives: entry " + std::to_string(i) + " names another bike");
        // -1 marks a bike that is never offered; any other value must be the order number of a
        // normal level.
        r.Check(d.UnlockAtLevel == -1 || (d.UnlockAtLevel >= 0 && d.UnlockAtLevel < levelCount),
                "BikeTestDrives: entry " + std::to_string(i) + " opens at a level that does not exist");
    }
}

// GetItemDataForSlot must give a list for every slot below kItemSlotCount, as the result is used
// without a null test.
void CheckItems(Report& r, const ItemDataAllSO& items) {
    for (int s = 0; s < kItemSlotCount; ++s) {
        const auto slot = static_cast<ItemEquipmentSlot>(s);
        const std::vector<SingleItemData>& list = *items.GetItemDataForSlot(slot);
        const std::string name = "Items: " + SlotName(slot);
        r.Check(list.size() >= 5, name + " has fewer than 5 items");
        std::set<int> rarities;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const SingleItemData& item = list[i];
            const std::string at = name + " item " + std::to_string(i);
            // An item's id is its position in the slot's list; rewards and player levels are
            // checked on that basis, by comparing ids with the list size.
            r.Check(item.ItemId == static_cast<int>(i), at + " has id " + std::to_string(item.ItemId));
            r.Check(item.ItemPrice.size() == 2, at + ": price must be {coins, gems}");
            r.Check(item.UnlockRequirements.size() <= 5, at + ": more requirements than requirement types");
            r.Check(static_cast<int>(item.ItemRarity) >= 0 && static_cast<int>(item.ItemRarity) <= 4,
                    at + ": bad rarity");
            r.Check(!item.ItemPrefab.empty(), at + ": no template");
            rarities.insert(static_cast<int>(item.ItemRarity));
        }
        // The size is tested first because list[0] does not exist in an empty list.
        r.Check(!list.empty() && list[0].ItemRarity == ItemRarity::Default,
                name + ": item 0 must be the default item");
        // rarities is a set, so it counts different rarities: ten items sharing two of them still
        // fail.
        r.Check(rarities.size() >= 3, name + ": items should spread over the rarities");
    }
    r.Check(items.CollectorPointsPerRarity.size() == 5,
            "Items: collector points needed for each of the 5 rarities");
}

void CheckPlayerLevels(Report& r, const PlayerLevelDataSO& table, const ItemDataAllSO& items) {
    r.Check(table.PlayerLevels.size() >= 30, "PlayerLevels: fewer than 30 levels");
    // Starts at entry 2, so the contents of entries 0 and 1 are not checked.
    for (std::size_t n = 2; n < table.PlayerLevels.size(); ++n) {
        const auto& e = table.PlayerLevels[n];
        const std::string at = "PlayerLevels: entry " + std::to_string(n);
        r.Check(e.RequiredExperience > 0, at + " requires no experience");
        r.Check(e.AwardedCoins >= 0 && e.AwardedGems >= 0, at + " pays a negative amount");
        // -1 means no item is awarded. Otherwise the id must be above 0, since item 0 is the
        // slot's default item.
        if (e.IdOfSlotItem != -1) {
            const auto* list = items.GetItemDataForSlot(e.ItemReward);
            r.Check(list && e.IdOfSlotItem > 0 && e.IdOfSlotItem < static_cast<int>(list->size()),
                    at + " rewards an item that does not exist");
        }
    }
}

// Rewards must be sorted by level, but several may follow the same one: 3, 3, 5 passes and 3, 2 is
// reported. RewardID must equal the position in the list.
void CheckRewards(Report& r, const LevelProgressUnlocksSO& rewards, const ItemDataAllSO& items,
                  const BikeDataStorageSO& bikes, int normalLevels) {
    // One below the lowest valid level, so the first entry can't be out of order.
    int previous = -1;
    for (std::size_t i = 0; i < rewards.LevelProgressUnlocks.size(); ++i) {
        const LevelProgressUnlock& e = rewards.LevelProgressUnlocks[i];
        const std::string at = "LevelRewards: entry " + std::to_string(i);
        r.Check(e.RewardID == static_cast<int>(i), at + " has RewardID " + std::to_string(e.RewardID));
        r.Check(e.UnlocksAfterLevel >= previous, at + " is out of level order");
        r.Check(e.UnlocksAfterLevel >= 0 && e.UnlocksAfterLevel < normalLevels,
                at + " follows a level that does not exist");
        previous = e.UnlocksAfterLevel;
        // For a chest idOfReward is an item of the given slot and may not be the default item 0;
        // for other reward types it is read as a bike id from 1 to 7.
        if (e.RewardType == RewardType::Chest) {
            const auto* list = items.GetItemDataForSlot(e.SlotOfEquipment);
            r.Check(list && e.idOfReward > 0 && e.idOfReward < static_cast<int>(list->size()),
                    at + " names no item of its slot");
        } else {
            r.Check(IsKnownBike(e.idOfReward) && bikes.GetBikeDataForId(e.idOfReward), at + " names no bike");
        }
    }
}

}  // namespace

std::vector<std::string> CheckCatalogues() {
    Report r;
    const auto levels = LoadCatalogue<std::vector<LevelData>>(r, "Levels");
    if (levels) CheckLevels(r, *levels);
    // Stays 0 when Levels does not load. The bike and reward checks still run then, so each level
    // they name is reported as well.
    int normal = 0;
    if (levels) {
        for (const auto& l : *levels)
            normal += !l.IsBonusLevel;
    }
    if (const auto themes = LoadCatalogue<LevelThemeSO>(r, "Themes")) CheckThemes(r, *themes);
    const auto bikes = LoadCatalogue<BikeDataStorageSO>(r, "Bikes");
    const auto drives = LoadCatalogue<BikeTestDriveUnlockAtLevel>(r, "BikeTestDrives");
    if (bikes && drives) CheckBikes(r, *bikes, *drives, normal);
    const auto items = LoadCatalogue<ItemDataAllSO>(r, "Items");
    if (items) CheckItems(r, *items);
    if (const auto notes = LoadCatalogue<NotificationDataSO>(r, "Notifications")) {
        r.Check(!notes->NotificationData.empty(), "Notifications: no template for LevelUp");
    }
    if (const auto products = LoadCatalogue<std::vector<IapInfo>>(r, "Products")) {
        std::set<std::string> ids;
        r.Check(!products->empty(), "Products: none");
        for (const IapInfo& p : *products) {
            // An empty id fails before the insert; insert's second is false when an earlier
            // product already has the id.
            r.Check(!p.ProductID.empty() && ids.insert(p.ProductID).second,
                    "Products: missing or repeated id " + p.ProductID);
            r.Check(p.Amount >= 0, "Products: " + p.Name + " grants a negative amount");
        }
    }
    const auto table = LoadCatalogue<PlayerLevelDataSO>(r, "PlayerLevels");
    if (table && items) CheckPlayerLevels(r, *table, *items);
    const auto rewards = LoadCatalogue<LevelProgressUnlocksSO>(r, "LevelRewards");
    // Runs even when Levels is missing, but needs items and bikes to resolve the rewards.
    if (rewards && items && bikes) CheckRewards(r, *rewards, *items, *bikes, normal);
    // GameData and the rarity colours have no reader outside their owners; check them through the owners.
    {
        // Must be created before GameData, so that whatever its construction logs is caught here
        // and can be searched below.
        engine::LogCapture quiet;
        GameData data;
        r.Check(data.Materials.size() == 8, "GameData: expected one material per MaterialType");
        // The size must exceed kDefaultFlag for that position to exist; a list of exactly that
        // size ends one short.
        r.Check(data.FlagSprites.size() > GameData::kDefaultFlag,
                "GameData: the default flag needs position 135");
        // Compared by SpriteName and not by the full entry, so two different entries that give the
        // same sprite name are also reported.
        std::set<std::string> names;
        for (const auto& f : data.FlagSprites)
            r.Check(names.insert(SpriteName(f)).second, "GameData: flag " + f + " twice");
        r.Check(!quiet.Contains("Error getting json"), "GameData or Bikes: does not read");
    }
    return r.problems;
}
