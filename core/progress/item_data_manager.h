#pragma once

#include "core/catalogues/item_catalogue.h"
#include "engine/base/color.h"
#include "engine/scene/singleton.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The player's wardrobe: owned items per slot, worn items, items still marked new, unlock rules, and the
// lookups from item ids to catalogue records and templates.
class ItemDataManager {
public:
    static ItemDataManager* Instance() { return engine::Singleton<ItemDataManager>::Get(); }

    // The latest manager created is Instance.
    explicit ItemDataManager(::ItemDataAllSO catalogue);
    ItemDataManager();  // with the shipped catalogue
    ~ItemDataManager();
    ItemDataManager(const ItemDataManager&) = delete;
    ItemDataManager& operator=(const ItemDataManager&) = delete;

    // First frame: reads the stored items (after the save store has loaded).
    void Start() { GetAllPlayerData(); }
    void GetAllPlayerData();
    // The owned lists read again from the store, replacing what they held (after a cloud restore).
    void ReloadPlayerData();

    bool DoesPlayerOwnTheItem(int id, ItemEquipmentSlot slot) const;
    // nullptr after "NO LIST FOR THE GIVEN SLOT: " + name for a value outside the six slots.
    const std::vector<int>* GetOwnedItemListForSlot(ItemEquipmentSlot slot) const;
    void OnItemAddedToInventory(int id, ItemEquipmentSlot slot);
    void SaveAllOwnedItems();
    int GetTotalOwnedCollectorPoints() const;
    float GetExpModifierFromCollectedItems() const { return 1.0f; }

    const std::array<int, 6>& GetPlayerWornItems() const { return PlayerWornItems; }
    void SetWornItemToSlot(int id, ItemEquipmentSlot slot);
    void SaveWornItems();
    int GetItemIdOfCurrentlyWornItemInSlot(ItemEquipmentSlot slot) const;
    void SetWornBikeItemToSlot(int id, ItemEquipmentSlotBike slot);

    const SingleItemData* GetItemDataWithIdForSlot(int id, ItemEquipmentSlot slot) const;
    std::vector<const SingleItemData*> GetPlayerWornItemDatas() const;
    // A missing or empty array counts as six default items; an id outside its list as item 0.
    std::vector<const SingleItemData*> GetPlayerWornItemDatas(
        const std::optional<std::vector<int>>& ids) const;
    // Templates (wearable CharacterItem holders) of element i in slot i.
    std::vector<std::string> GetAllCharacterItems() const;
    std::vector<std::string> GetAllCharacterItems(const std::optional<std::vector<int>>& ids,
                                                  bool debug) const;
    std::optional<std::string> GetCurrentlySavedItemInSlot(ItemEquipmentSlot slot) const;
    std::optional<std::string> GetItemWithIdToSlot(int id, ItemEquipmentSlot slot) const;
    // Bike items have no list of their own; looked up in the head list.
    std::optional<std::string> GetItemWithIdToSlot(int id, ItemEquipmentSlotBike slot) const;
    const std::vector<SingleItemData>* GetAllCharacterItemsInSlot(ItemEquipmentSlot slot) const;
    std::vector<SingleItemData> GetAllCharacterItemsInSlotSortedByOwnedThenByRarity(ItemEquipmentSlot slot,
                                                                                    bool isMale) const;
    std::vector<std::string> GetDefaultCharacterItems() const;

    void AddNotificationToItem(ItemEquipmentSlot slot, int id);
    void RemoveNotificationFromItem(ItemEquipmentSlot slot, int id);
    bool ShouldNotificationBeVisibleForItem(ItemEquipmentSlot slot, int id) const;

    static ItemUnlockRequirementType GetRequirementTypeForItem(
        const std::optional<std::vector<int>>& requirements);
    static int GetRequirementForItem(const std::optional<std::vector<int>>& requirements);
    static int GetRequirementAmountForItemFromType(const std::optional<std::vector<int>>& requirements,
                                                   ItemUnlockRequirementType type);
    bool IsItemLockedForPlayer(int required, ItemUnlockRequirementType type) const;

    std::array<int, 6> DEBUG_GetRandomCharacter() const;

    // The id names an item of the slot's catalogue list.
    bool IsKnownItem(ItemEquipmentSlot slot, int id) const;

    ::ItemDataAllSO ItemDataAllSO;
    std::vector<int> PlayerOwnedHeadItems, PlayerOwnedChestItems, PlayerOwnedBackItems, PlayerOwnedLegItems,
        PlayerOwnedHandItems, PlayerOwnedFeetItems;
    std::optional<std::vector<int>> NotificationsForHelmets, NotificationsForTorsos, NotificationsForLegs;
    std::array<int, 6> PlayerWornItems{};
    std::array<int, 2> PlayerWornBikeItems{};
    std::vector<int> OwnedDebugItems;
    std::array<int, 6> WornDebugItems{};
    std::vector<engine::Color> RarityColors, RarityColorsFrame;

private:
    std::vector<int>* OwnedList(ItemEquipmentSlot slot);
    std::optional<std::vector<int>>& NotificationList(ItemEquipmentSlot slot);
    void StoreNotificationList(ItemEquipmentSlot slot);
};
