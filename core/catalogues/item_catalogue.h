#pragma once

#include "engine/base/vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ItemEquipmentSlot : int { Head = 0, Torso = 1, Back = 2, Legs = 3, Hands = 4, Feet = 5 };
enum class ItemEquipmentSlotBike : int { Light = 0, Wheels = 1 };
// Rider attachment bones; each right-side bone follows its left-side twin.
enum class ItemEquipmentParentSlot : int {
    Head = 0,
    ShoulderLeft = 1,
    ShoulderRight = 2,
    ArmLeft = 3,
    ArmRight = 4,
    HandLeft = 5,
    HandRight = 6,
    Torso = 7,
    HipLeft = 8,
    HipRight = 9,
    ShinLeft = 10,
    ShinRight = 11,
    FootLeft = 12,
    FootRight = 13,
    Stomach = 14,
};
enum class ItemRarity : int { Default = 0, Common = 1, Rare = 2, Epic = 3, Legendary = 4 };
enum class ItemUnlockRequirementType : int {
    ExperienceLevel = 0,
    HiddenCollectibles = 1,
    LevelCompleted = 2,
    TotalStars = 3,
    NoRequirement = 4,
};
enum class ItemEquipExclusivity : int { NoExclusivity = 0, MaleOnly = 1, FemaleOnly = 2 };
enum class PurchaseResourceTypes : int { Coins = 0, Gems = 1 };

inline constexpr int kItemSlotCount = 6;
inline constexpr std::string_view kItemSlotNames[] = {"Head", "Torso", "Back", "Legs", "Hands", "Feet"};
inline constexpr std::string_view kItemRarityNames[] = {"Default", "Common", "Rare", "Epic", "Legendary"};
inline constexpr std::string_view kRequirementTypeNames[] = {"ExperienceLevel", "HiddenCollectibles",
                                                             "LevelCompleted", "TotalStars", "NoRequirement"};
inline constexpr std::string_view kExclusivityNames[] = {"NoExclusivity", "MaleOnly", "FemaleOnly"};

// Enum name, or the number for a value outside the enum.
std::string SlotName(ItemEquipmentSlot slot);
std::string RarityName(ItemRarity rarity);
std::string RequirementTypeName(ItemUnlockRequirementType type);

// The rule of an unlock-requirement array: the first positive entry (its index is the type).
ItemUnlockRequirementType RequirementTypeOf(const std::vector<int>& requirements);
int RequirementAmountOf(const std::vector<int>& requirements);

// One rider item of the catalogue.
struct SingleItemData {
    int ItemId = 0;  // position in its slot list; 0 is the slot's default item
    std::string ItemName;
    std::vector<int> ItemPrice;           // {coins, gems}; the first positive entry is the price, -1 not sold
    std::vector<int> UnlockRequirements;  // by ItemUnlockRequirementType
    ::ItemRarity ItemRarity = ::ItemRarity::Default;
    std::string ItemSprite;           // sprite asset
    std::string ItemPrefab;           // wearable template
    std::string ItemPrefabReference;  // the same template as a loadable asset
    ItemEquipmentSlot _equipSlot = ItemEquipmentSlot::Head;
    ItemEquipExclusivity ItemExclusivity = ItemEquipExclusivity::NoExclusivity;
    bool AdUnlockable = false;

    ItemEquipmentSlot EquipmentSlot() const { return _equipSlot; }
    void SetEquipmentSlot(ItemEquipmentSlot slot) { _equipSlot = slot; }

    // Through ItemDataManager's rule; never locked without a requirement or without a manager.
    bool IsItemLocked() const;
    int RequirementAmount() const;
    // "0_"/"1_" owned, "0_0_" owned or unlocked else "1_" + amount (4 digits) + "_", rarity, "_", id.
    std::string GetOrderByString(const std::vector<int>& ownedItems) const;
};

// The authored item catalogue: every rider item by slot.
class ItemDataAllSO {
public:
    std::vector<SingleItemData> AllHeadItems, AllTorsoItems, AllBackItems, AllLegItems, AllHandItems,
        AllFeetItems;
    int HeadIndex = 0, TorsoIndex = 0, BackIndex = 0, LegIndex = 0, HandIndex = 0, FeetIndex = 0;
    int TotalCollectorPoints = 0;
    std::vector<int> CollectorPointsPerRarity;
    std::vector<int> LatestLengths;
    std::vector<engine::Vector3> FemalePositionOffsetsDefaults, FemaleRotationOffsetsDefaults,
        FemaleScaleOffsetsDefaults;

    // The resource "Json/Items"; an empty catalogue after an error line when it cannot be read.
    static ItemDataAllSO Load();

    // nullptr (after "Given item does not have a list, please check") for a value outside the six slots.
    const std::vector<SingleItemData>* GetItemDataForSlot(ItemEquipmentSlot slot) const;
    // As above, logging "fuu fuu " + the slot's name instead.
    const std::vector<SingleItemData>* GetList(ItemEquipmentSlot slot) const;
    std::vector<SingleItemData>* GetList(ItemEquipmentSlot slot);
    // An id outside the list logs "WTF item id: " + id and gives item 0's template; nothing without a list.
    std::optional<std::string> GetPrefabWithIdToSlot(int id, ItemEquipmentSlot slot) const;
    // An id outside the list logs "WTF, slot: <slot> is too short for: <id>" and gives item 0.
    const SingleItemData* GetItemDataWithIdInSlot(ItemEquipmentSlot slot, int id) const;
    std::optional<std::string> GetAssetReferenceWithId(int id, ItemEquipmentSlot slot) const;
    // A rarity past the table logs "WTF: RARITY BIGGEN THAN ARRAY" and gives 1.
    int GetCollectorPointsForItemInSlot(ItemEquipmentSlot slot, int id) const;
    int GetCollectorPointsForRarity(::ItemRarity rarity) const;
    // amount distinct random items of the head, torso and leg lists, default items left out, in draw order.
    std::vector<SingleItemData> GetRandomItemsWithoutDefaults(int amount) const;
    // {coins, gems} by rarity.
    static std::vector<int> GetPriceAccordingToRarity(::ItemRarity rarity);
    std::vector<SingleItemData> GetAllItemDatas() const;
    std::vector<SingleItemData> GetAllItemsInAList() const;
    void SetSprite(int id, ItemEquipmentSlot slot, std::string sprite);
    void BakeAllItems();
    // Logs one error per kind of finding (duplicate ids, misplaced ids) over the torso, head and leg lists.
    void CheckForDuplicateItemIDsAndWrondIDs() const;
};

bool ReadJson(std::string_view text, ItemDataAllSO& out, std::string& error);
