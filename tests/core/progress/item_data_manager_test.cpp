/*
 * Checks item ownership, new-item marks, sort keys, unlock rules, fallbacks for bad input and
 * random rewards against a small catalogue built in code. The fixture sets up CoreFixture first,
 * then builds an ItemDataManager over the catalogue and calls Start, which gives the slots their
 * default item 0. Tests change state through the manager and then look both at its answers and at
 * the store, because the two can differ: some changes stay in memory until a later write.
 */
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "engine/base/log.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The slot is left unset here; Catalogue stamps it once the lists are complete.
SingleItemData Item(int id, ItemRarity rarity, std::vector<int> requirements = {},
                    ItemEquipExclusivity exclusivity = ItemEquipExclusivity::NoExclusivity) {
    SingleItemData item;
    item.ItemId = id;
    item.ItemName = "item " + std::to_string(id);
    item.ItemRarity = rarity;
    item.UnlockRequirements = std::move(requirements);
    item.ItemExclusivity = exclusivity;
    item.ItemPrefab = "prefab " + std::to_string(id);
    return item;
}

// An item's id equals its position in its list, and tests rely on that when they name ids past the
// end. There are six head items, thirteen torso items and five in each of the other four lists.
ItemDataAllSO Catalogue() {
    ItemDataAllSO c;
    c.AllHeadItems = {Item(0, ItemRarity::Default),
                      Item(1, ItemRarity::Common),
                      Item(2, ItemRarity::Rare, {5, 0, 0, 0, 0}),
                      Item(3, ItemRarity::Epic, {0, 0, 3, 0, 0}),
                      Item(4, ItemRarity::Common, {}, ItemEquipExclusivity::FemaleOnly),
                      Item(5, ItemRarity::Legendary, {}, ItemEquipExclusivity::MaleOnly)};
    // Thirteen items give two-digit ids, which the sort test needs to show that ids compare as
    // text.
    for (int i = 0; i < 13; ++i)
        c.AllTorsoItems.push_back(Item(i, ItemRarity::Common));
    c.AllTorsoItems[7].ItemRarity = ItemRarity::Rare;
    c.AllTorsoItems[12] = Item(12, ItemRarity::Epic, {0, 0, 5, 0, 0});
    for (auto* list : {&c.AllBackItems, &c.AllLegItems, &c.AllHandItems, &c.AllFeetItems}) {
        for (int i = 0; i < 5; ++i)
            list->push_back(Item(i, ItemRarity::Common));
    }
    // Three entries cover rarities 0 to 2. Epic, which is 3 in the sort keys, lies past the end,
    // and the fallback test depends on that.
    c.CollectorPointsPerRarity = {0, 1, 3};
    // Stamping comes last because torso item 12 was replaced as a whole above and would have lost
    // an earlier stamp. The reward test reads the slot back.
    for (int s = 0; s < kItemSlotCount; ++s) {
        for (auto& item : *c.GetList(static_cast<ItemEquipmentSlot>(s)))
            item.SetEquipmentSlot(static_cast<ItemEquipmentSlot>(s));
    }
    return c;
}

class Items : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        items = std::make_unique<ItemDataManager>(Catalogue());
        items->Start();
    }
    std::unique_ptr<ItemDataManager> items;
};

// The defaults exist in memory alone: item 0 is owned in each slot while the store still holds no
// key.
TEST_F(Items, FirstStartOwnsTheDefaultsAndStoresNothing) {
    for (int s = 0; s < kItemSlotCount; ++s) {
        const auto slot = static_cast<ItemEquipmentSlot>(s);
        EXPECT_EQ(*items->GetOwnedItemListForSlot(slot), std::vector<int>{0}) << s;
    }
    EXPECT_EQ(items->PlayerWornItems, (std::array<int, 6>{}));
    EXPECT_EQ(store->Data()->Count(), 0u);
}

TEST_F(Items, AddingStoresEveryListOnceAndRefusesRepeats) {
    items->OnItemAddedToInventory(4, ItemEquipmentSlot::Legs);
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(4, ItemEquipmentSlot::Legs));
    EXPECT_EQ(store->PlayerOwnedLegItems(), (std::vector<int>{0, 4}));
    // Adding a leg item writes the other slots' lists too, so the feet list now exists in the
    // store with its default.
    EXPECT_EQ(store->PlayerOwnedFeetItems(), (std::vector<int>{0}));
    engine::LogCapture log;
    items->OnItemAddedToInventory(4, ItemEquipmentSlot::Legs);
    EXPECT_TRUE(log.Contains("item was already owned?"));
    EXPECT_EQ(store->PlayerOwnedLegItems(), (std::vector<int>{0, 4}));
    // Development items are held in memory only.
    const std::size_t keys = store->Data()->Count();
    items->OnItemAddedToInventory(10001, ItemEquipmentSlot::Head);
    EXPECT_FALSE(items->DoesPlayerOwnTheItem(10001, ItemEquipmentSlot::Head));
    EXPECT_EQ(store->Data()->Count(), keys);
    // The key count cannot reveal a changed value under an existing key, so the head list is
    // compared as well.
    EXPECT_EQ(store->PlayerOwnedHeadItems(), (std::vector<int>{0}));

    // A later start reads the stored lists and worn items back.
    items->SetWornItemToSlot(4, ItemEquipmentSlot::Legs);
    items->SaveWornItems();
    items.reset();
    ItemDataManager again(Catalogue());
    again.Start();
    EXPECT_EQ(again.PlayerOwnedLegItems, (std::vector<int>{0, 4}));
    EXPECT_EQ(again.GetItemIdOfCurrentlyWornItemInSlot(ItemEquipmentSlot::Legs), 4);
}

TEST_F(Items, NewMarksOfBackHandsAndFeetShareTheLegsList) {
    items->AddNotificationToItem(ItemEquipmentSlot::Feet, 3);
    EXPECT_TRUE(items->ShouldNotificationBeVisibleForItem(ItemEquipmentSlot::Feet, 3));
    EXPECT_TRUE(items->ShouldNotificationBeVisibleForItem(ItemEquipmentSlot::Legs, 3));
    EXPECT_FALSE(store->NotificationsForLegs());  // not stored until the legs list changes itself
    items->AddNotificationToItem(ItemEquipmentSlot::Legs, 1);
    // Mark 3 came in through Feet and is written along with 1, in the order they were added.
    EXPECT_EQ(store->NotificationsForLegs(), (std::vector<int>{3, 1}));
    items->AddNotificationToItem(ItemEquipmentSlot::Head, 2);
    items->RemoveNotificationFromItem(ItemEquipmentSlot::Head, 2);
    // Removing the last mark stores an empty list, which differs from having no list.
    EXPECT_EQ(store->NotificationsForHead(), std::vector<int>{});
}

// A key reads owned group, requirement group, requirement, rarity, id, with 0 sorting before 1. A
// requirement is padded to four digits so that text order matches number order: 0003 comes before
// 0005. Owning an item clears the requirement parts, so item 12 goes from 1_1_0005_3_12 to
// 0_0_0_3_12.
TEST_F(Items, SortKeysListOwnedThenUnlockedThenByRequirement) {
    struct Case {
        SingleItemData item;
        std::vector<int> owned;
        const char* key;
    };
    const Case cases[] = {
        {Item(7, ItemRarity::Rare), {7}, "0_0_0_2_7"},
        {Item(3, ItemRarity::Common), {}, "1_0_0_1_3"},
        {Item(12, ItemRarity::Epic, {0, 0, 5, 0, 0}), {}, "1_1_0005_3_12"},
        {Item(12, ItemRarity::Epic, {0, 0, 5, 0, 0}), {12}, "0_0_0_3_12"},  // owned: requirement not shown
        {Item(2, ItemRarity::Rare, {0, 0, 0, 0, 0}), {}, "1_0_0_2_2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item.GetOrderByString(c.owned), c.key);

    items->OnItemAddedToInventory(1, ItemEquipmentSlot::Head);
    std::vector<int> ids;
    // The female only item 4 is left out, so five of six head items return. The requirement stands
    // before the rarity in the key, which puts Epic 3 (1_1_0003_3_3) ahead of Rare 2
    // (1_1_0005_2_2).
    for (const auto& item :
         items->GetAllCharacterItemsInSlotSortedByOwnedThenByRarity(ItemEquipmentSlot::Head, true)) {
        ids.push_back(item.ItemId);
    }
    // Owned 0 and 1; then free 5 (male only is kept); then locked 3 (needs 3) before 2 (needs 5).
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 5, 3, 2}));
    ids.clear();
    // Only item 0 is owned in this slot. Rare 7 has key 1_0_0_2_7 and follows the Commons at
    // 1_0_0_1, while 12 comes last because its requirement puts it in group 1_1.
    for (const auto& item :
         items->GetAllCharacterItemsInSlotSortedByOwnedThenByRarity(ItemEquipmentSlot::Torso, false)) {
        ids.push_back(item.ItemId);
    }
    // Same group and rarity order ids as text: 10 before 2.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 10, 11, 2, 3, 4, 5, 6, 8, 9, 7, 12}));
}

TEST_F(Items, UnlockRules) {
    // Neither manager is passed to items, yet their fields decide its answers, so both must stay
    // alive through the loop.
    LevelExperienceManager xp(PlayerLevelDataSO{});
    LevelDataManager levels({}, {});
    struct Case {
        int required;
        ItemUnlockRequirementType type;
        int playerLevel, highestOpen;
        bool locked;
    };
    // Equality is enough: player level 5 meets 5 and highest open 3 meets 3, while one less stays
    // locked. A requirement of 0 locks nothing.
    const Case cases[] = {
        {5, ItemUnlockRequirementType::ExperienceLevel, 4, -1, true},
        {5, ItemUnlockRequirementType::ExperienceLevel, 5, -1, false},
        {3, ItemUnlockRequirementType::LevelCompleted, 1, 2, true},
        {3, ItemUnlockRequirementType::LevelCompleted, 1, 3, false},
        {2, ItemUnlockRequirementType::HiddenCollectibles, 1, -1,
         true},  // no secrets without the level runtime
        {0, ItemUnlockRequirementType::ExperienceLevel, 1, -1, false},
        {4, ItemUnlockRequirementType::TotalStars, 1, -1, false},
    };
    for (const Case& c : cases) {
        xp.currentLevel = c.playerLevel;
        levels._highestOpenLevelOrderNumber = c.highestOpen;
        EXPECT_EQ(items->IsItemLockedForPlayer(c.required, c.type), c.locked) << c.required;
    }
    // The position of the non-zero entry gives the type and its value gives the amount: 3 at
    // position 2 means LevelCompleted with 3. An empty list and a missing one both mean no
    // requirement.
    EXPECT_EQ(ItemDataManager::GetRequirementTypeForItem(std::vector<int>{0, 0, 3, 0, 0}),
              ItemUnlockRequirementType::LevelCompleted);
    EXPECT_EQ(ItemDataManager::GetRequirementForItem(std::vector<int>{0, 0, 3, 0, 0}), 3);
    EXPECT_EQ(ItemDataManager::GetRequirementTypeForItem(std::vector<int>{}),
              ItemUnlockRequirementType::NoRequirement);
    EXPECT_EQ(ItemDataManager::GetRequirementTypeForItem(std::nullopt),
              ItemUnlockRequirementType::NoRequirement);
}

TEST_F(Items, BadIdsAndSlotsFallBack) {
    const ItemDataAllSO& c = items->ItemDataAllSO;
    engine::LogCapture log;
    EXPECT_EQ(c.GetPrefabWithIdToSlot(-1, ItemEquipmentSlot::Head), "prefab 0");
    // Six head items have ids 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(c.GetPrefabWithIdToSlot(6, ItemEquipmentSlot::Head), "prefab 0");
    EXPECT_EQ(log.Count("WTF item id: -1"), 1u);
    EXPECT_EQ(log.Count("WTF item id: 6"), 1u);
    // A bad slot has no list to fall back to, so unlike a bad id it gives no result.
    EXPECT_FALSE(c.GetItemDataForSlot(static_cast<ItemEquipmentSlot>(6)));
    EXPECT_FALSE(c.GetList(static_cast<ItemEquipmentSlot>(6)));
    EXPECT_TRUE(log.Contains("fuu fuu 6"));
    EXPECT_EQ(c.GetItemDataWithIdInSlot(ItemEquipmentSlot::Feet, 9)->ItemId, 0);
    EXPECT_TRUE(log.Contains("WTF, slot: Feet is too short for: 9"));
    EXPECT_EQ(c.GetCollectorPointsForItemInSlot(ItemEquipmentSlot::Head, 3), 1);  // Epic is past the table
    EXPECT_TRUE(log.Contains("WTF: RARITY BIGGEN THAN ARRAY"));
    // A profile of a ghost: ids outside the lists are item 0.
    const auto worn = items->GetPlayerWornItemDatas(std::vector<int>{5, 99, 0, 1, 0, 4});
    EXPECT_EQ(worn[0]->ItemId, 5);
    EXPECT_EQ(worn[1]->ItemId, 0);
    // Without a worn list the result still has six entries, so it can be indexed by slot.
    EXPECT_EQ(items->GetPlayerWornItemDatas(std::nullopt).size(), 6u);
}

TEST_F(Items, RandomRewardsAreDistinctAndNeverDefaults) {
    const ItemDataAllSO& c = items->ItemDataAllSO;
    EXPECT_TRUE(c.GetRandomItemsWithoutDefaults(0).empty());
    // This asks for the whole pool: 5 head, 12 torso and 4 leg items once item 0 is taken out of
    // each list. A repeat or a default would therefore show up in whatever order the draw comes.
    const auto all = c.GetRandomItemsWithoutDefaults(5 + 12 + 4);
    ASSERT_EQ(all.size(), 21u);
    std::set<std::pair<int, int>> seen;
    for (const auto& item : all) {
        EXPECT_NE(item.ItemId, 0);
        // Ids repeat between slots, so the pair is the identity; insert reports false when it was
        // already there.
        EXPECT_TRUE(seen.insert({static_cast<int>(item.EquipmentSlot()), item.ItemId}).second);
        EXPECT_TRUE(item.EquipmentSlot() == ItemEquipmentSlot::Head ||
                    item.EquipmentSlot() == ItemEquipmentSlot::Torso ||
                    item.EquipmentSlot() == ItemEquipmentSlot::Legs);
    }
}

}  // namespace
