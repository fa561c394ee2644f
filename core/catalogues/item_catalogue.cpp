/*
 * Reads the rider item catalogue from JSON, looks items up by slot and position, and derives lock
 * state, sort keys and collector points from them. ReadJson appends items to the slot lists in
 * file order, and that order matters: lookups treat an id as a position in its list and do not
 * search for ItemId. ListFor maps a slot to its list for the const and the mutable accessors,
 * which log a slot without one. Lock checks take type and amount from the requirement array and
 * leave the decision to ItemDataManager.
 */
#include "core/catalogues/item_catalogue.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "core/progress/item_data_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

#include <cstdio>
#include <set>

using json_read::Json;

namespace {

// N comes from the array, so the range check follows the table's length; names must stand in enum
// order. Slot 2 gives "Back", slot 9 gives "9".
template <std::size_t N>
std::string EnumName(int value, const std::string_view (&names)[N]) {
    if (value >= 0 && value < static_cast<int>(N)) return std::string(names[value]);
    return std::to_string(value);
}

}  // namespace

std::string SlotName(ItemEquipmentSlot slot) {
    return EnumName(static_cast<int>(slot), kItemSlotNames);
}
std::string RarityName(ItemRarity rarity) {
    return EnumName(static_cast<int>(rarity), kItemRarityNames);
}
std::string RequirementTypeName(ItemUnlockRequirementType type) {
    return EnumName(static_cast<int>(type), kRequirementTypeNames);
}

// {0, 0, 12, 5} gives LevelCompleted, as index 2 holds the first positive entry; the 5 is ignored.
// An empty array, zeros or negatives give NoRequirement.
ItemUnlockRequirementType RequirementTypeOf(const std::vector<int>& requirements) {
    for (std::size_t i = 0; i < requirements.size(); ++i) {
        if (requirements[i] > 0) return static_cast<ItemUnlockRequirementType>(i);
    }
    return ItemUnlockRequirementType::NoRequirement;
}

// Scans in the same order as RequirementTypeOf, so both describe the same entry: {0, 0, 12, 5}
// gives 12. Change the two together.
int RequirementAmountOf(const std::vector<int>& requirements) {
    for (int r : requirements) {
        if (r > 0) return r;
    }
    return 0;
}

bool SingleItemData::IsItemLocked() const {
    const ItemUnlockRequirementType type = RequirementTypeOf(UnlockRequirements);
    if (type == ItemUnlockRequirementType::NoRequirement) return false;
    const ItemDataManager* manager = ItemDataManager::Instance();
    return manager && manager->IsItemLockedForPlayer(RequirementAmountOf(UnlockRequirements), type);
}

int SingleItemData::RequirementAmount() const {
    return RequirementAmountOf(UnlockRequirements);
}

// Fields run from most to least significant for an ascending text sort: owned, then unlocked, then
// locked by amount. With rarity 2 and id 7, an owned item gives "0_0_0_2_7", an unlocked one not
// yet owned "1_0_0_2_7", and one locked at 12 "1_1_0012_2_7".
std::string SingleItemData::GetOrderByString(const std::vector<int>& ownedItems) const {
    const bool owned = std::find(ownedItems.begin(), ownedItems.end(), ItemId) != ownedItems.end();
    std::string key = owned ? "0_" : "1_";
    if (owned || !IsItemLocked()) {
        key += "0_0_";
    } else {
        char amount[16];
        // Zero padding makes text order follow number order up to 9999: "0012" sorts before
        // "0100", while "12" would sort after "100".
        std::snprintf(amount, sizeof amount, "%04d", RequirementAmount());
        key += "1_";
        key += amount;
        key += '_';
    }
    key += std::to_string(static_cast<int>(ItemRarity));
    key += '_';
    key += std::to_string(ItemId);
    return key;
}

ItemDataAllSO ItemDataAllSO::Load() {
    return JsonHelpers::GetDataFromJsonJson<ItemDataAllSO>("Items", ItemDataAllSO{});
}

namespace {

// The return type follows the constness of c: a const catalogue gives a pointer to a const list.
// This needs the six lists to share one type.
template <class Catalogue>
auto ListFor(Catalogue& c, ItemEquipmentSlot slot) -> decltype(&c.AllHeadItems) {
    switch (slot) {
        case ItemEquipmentSlot::Head:
            return &c.AllHeadItems;
        case ItemEquipmentSlot::Torso:
            return &c.AllTorsoItems;
        case ItemEquipmentSlot::Back:
            return &c.AllBackItems;
        case ItemEquipmentSlot::Legs:
            return &c.AllLegItems;
        case ItemEquipmentSlot::Hands:
            return &c.AllHandItems;
        case ItemEquipmentSlot::Feet:
            return &c.AllFeetItems;
    }
    return nullptr;
}

constexpr const char* kNoList = "Given item does not have a list, please check";

}  // namespace

const std::vector<SingleItemData>* ItemDataAllSO::GetItemDataForSlot(ItemEquipmentSlot slot) const {
    const auto* list = ListFor(*this, slot);
    if (!list) engine::Log::Error(kNoList);
    return list;
}

const std::vector<SingleItemData>* ItemDataAllSO::GetList(ItemEquipmentSlot slot) const {
    const auto* list = ListFor(*this, slot);
    if (!list) engine::Log::Error("fuu fuu " + SlotName(slot));
    return list;
}

std::vector<SingleItemData>* ItemDataAllSO::GetList(ItemEquipmentSlot slot) {
    auto* list = ListFor(*this, slot);
    if (!list) engine::Log::Error("fuu fuu " + SlotName(slot));
    return list;
}

std::optional<std::string> ItemDataAllSO::GetPrefabWithIdToSlot(int id, ItemEquipmentSlot slot) const {
    const auto* list = GetItemDataForSlot(slot);
    if (!list) {
        engine::Log::Error(kNoList);
        return std::nullopt;
    }
    // Must come before the range fallback, because an empty list has no item 0 to fall back to.
    if (list->empty()) return std::nullopt;
    if (id < 0 || id >= static_cast<int>(list->size())) {
        engine::Log::Error("WTF item id: " + std::to_string(id));
        id = 0;
    }
    return (*list)[static_cast<std::size_t>(id)].ItemPrefab;
}

// The pointer refers to the element inside the catalogue, so do not keep it across changes to that
// list or past the catalogue's life. An empty list gives null.
const SingleItemData* ItemDataAllSO::GetItemDataWithIdInSlot(ItemEquipmentSlot slot, int id) const {
    const auto* list = GetList(slot);
    if (!list || list->empty()) return nullptr;
    if (id < 0 || id >= static_cast<int>(list->size())) {
        engine::Log::Error("WTF, slot: " + SlotName(slot) + " is too short for: " + std::to_string(id));
        id = 0;
    }
    return &(*list)[static_cast<std::size_t>(id)];
}

// Unlike GetPrefabWithIdToSlot, an id outside the list gives nothing and logs nothing, rather than
// falling back to item 0.
std::optional<std::string> ItemDataAllSO::GetAssetReferenceWithId(int id, ItemEquipmentSlot slot) const {
    const auto* list = GetItemDataForSlot(slot);
    if (!list) return std::nullopt;
    if (id < 0 || id >= static_cast<int>(list->size())) return std::nullopt;
    return (*list)[static_cast<std::size_t>(id)].ItemPrefabReference;
}

// An id outside a filled list is scored by item 0's rarity, through the fallback in
// GetItemDataWithIdInSlot; an empty list scores 0.
int ItemDataAllSO::GetCollectorPointsForItemInSlot(ItemEquipmentSlot slot, int id) const {
    const SingleItemData* item = GetItemDataWithIdInSlot(slot, id);
    if (!item) return 0;
    const int rarity = static_cast<int>(item->ItemRarity);
    if (rarity < 0 || rarity >= static_cast<int>(CollectorPointsPerRarity.size())) {
        engine::Log::Error("WTF: RARITY BIGGEN THAN ARRAY");
        return 1;
    }
    return CollectorPointsPerRarity[static_cast<std::size_t>(rarity)];
}

int ItemDataAllSO::GetCollectorPointsForRarity(::ItemRarity rarity) const {
    const int r = static_cast<int>(rarity);
    if (r < 0 || r >= static_cast<int>(CollectorPointsPerRarity.size())) {
        engine::Log::Error("WTF: RARITY BIGGEN THAN ARRAY");
        return 1;
    }
    return CollectorPointsPerRarity[static_cast<std::size_t>(r)];
}

// Draws without putting back: a pick is copied out, then erased from the pool, so it cannot be
// drawn again. Asking for 10 from a pool of 4 gives 4, and a negative amount gives none.
std::vector<SingleItemData> ItemDataAllSO::GetRandomItemsWithoutDefaults(int amount) const {
    std::vector<SingleItemData> pool;
    for (const auto* list : {&AllHeadItems, &AllTorsoItems, &AllLegItems}) {
        // Position 0 is the default item; the size check also keeps begin() + 1 valid for an empty
        // list.
        if (list->size() > 1) pool.insert(pool.end(), list->begin() + 1, list->end());
    }
    std::vector<SingleItemData> result;
    for (int i = 0; i < amount && !pool.empty(); ++i) {
        const int at = engine::Random::Range(0, static_cast<int>(pool.size()));
        result.push_back(pool[static_cast<std::size_t>(at)]);
        pool.erase(pool.begin() + at);
    }
    return result;
}

// -1 marks a currency the item is not sold for: Common costs 500 coins, Legendary 50 gems, and
// Default has no price.
std::vector<int> ItemDataAllSO::GetPriceAccordingToRarity(::ItemRarity rarity) {
    switch (rarity) {
        case ItemRarity::Default:
            return {-1, -1};
        case ItemRarity::Common:
            return {500, -1};
        case ItemRarity::Rare:
            return {2500, -1};
        case ItemRarity::Epic:
            return {10000, -1};
        case ItemRarity::Legendary:
            return {-1, 50};
    }
    engine::Log::Error("WTF UNSUPPORTED RARITY: " + RarityName(rarity));
    return {-1, -1};
}

// Returns copies of the head, torso and leg items; back, hand and feet items are left out, unlike
// in GetAllItemsInAList.
std::vector<SingleItemData> ItemDataAllSO::GetAllItemDatas() const {
    std::vector<SingleItemData> all = AllHeadItems;
    all.insert(all.end(), AllTorsoItems.begin(), AllTorsoItems.end());
    all.insert(all.end(), AllLegItems.begin(), AllLegItems.end());
    return all;
}

// The result holds copies, so edits to it do not reach the catalogue. Its order is not that of the
// slot enum: legs and torso come last.
std::vector<SingleItemData> ItemDataAllSO::GetAllItemsInAList() const {
    std::vector<SingleItemData> all;
    for (const auto* list :
         {&AllHeadItems, &AllBackItems, &AllHandItems, &AllFeetItems, &AllLegItems, &AllTorsoItems}) {
        all.insert(all.end(), list->begin(), list->end());
    }
    return all;
}

void ItemDataAllSO::SetSprite(int id, ItemEquipmentSlot slot, std::string sprite) {
    auto* list = GetList(slot);
    // An id outside the list is ignored without a log line; an unknown slot was already logged by
    // GetList.
    if (!list || id < 0 || id >= static_cast<int>(list->size())) return;
    (*list)[static_cast<std::size_t>(id)].ItemSprite = std::move(sprite);
}

void ItemDataAllSO::BakeAllItems() {
    HeadIndex = TorsoIndex = BackIndex = LegIndex = HandIndex = FeetIndex = 0;
}

// Ids 0, 1, 1 report the last item twice: as a duplicate of 1 and as belonging at 2. Findings are
// gathered first, so a run logs two errors at most.
void ItemDataAllSO::CheckForDuplicateItemIDsAndWrondIDs() const {
    std::string duplicates, misplaced;
    const std::pair<const char*, const std::vector<SingleItemData>*> lists[] = {
        {"Torso", &AllTorsoItems}, {"Head", &AllHeadItems}, {"Legs", &AllLegItems}};
    for (const auto& [name, list] : lists) {
        std::set<int> seen;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const SingleItemData& item = (*list)[i];
            if (!seen.insert(item.ItemId).second) {
                duplicates += std::string(name) + ": duplicate id " + std::to_string(item.ItemId) + " " +
                              item.ItemName + "\n";
            }
            if (item.ItemId != static_cast<int>(i)) {
                misplaced += std::string(name) + ": id " + std::to_string(item.ItemId) + " " + item.ItemName +
                             " should be at " + std::to_string(i) + "\n";
            }
        }
    }
    if (!duplicates.empty()) engine::Log::Error(duplicates);
    if (!misplaced.empty()) engine::Log::Error(misplaced);
}

namespace {

std::vector<int> IntArrayOrEmpty(const Json& j) {
    return json_read::NullableIntArray(j).value_or(std::vector<int>{});
}
std::string TextOrEmpty(const Json& j) {
    return json_read::NullableString(j).value_or("");
}

// The slot comes from the list the item is read from, not from the JSON entry.
SingleItemData ReadItem(const Json& j, ItemEquipmentSlot slot) {
    json_read::RequireObject(j);
    SingleItemData item;
    item._equipSlot = slot;
    json_read::Member(j, "ItemId", item.ItemId, json_read::Int);
    json_read::Member(j, "ItemName", item.ItemName, TextOrEmpty);
    json_read::Member(j, "ItemPrice", item.ItemPrice, IntArrayOrEmpty);
    json_read::Member(j, "UnlockRequirements", item.UnlockRequirements, IntArrayOrEmpty);
    if (const Json* m = json_read::FindMember(j, "ItemRarity")) {
        // The cast relies on kItemRarityNames standing in enum order, with "Epic" at index 3 for
        // ItemRarity::Epic.
        item.ItemRarity = static_cast<ItemRarity>(json_read::Enum(*m, kItemRarityNames));
    }
    json_read::Member(j, "ItemSprite", item.ItemSprite, TextOrEmpty);
    json_read::Member(j, "ItemPrefab", item.ItemPrefab, TextOrEmpty);
    json_read::Member(j, "ItemPrefabReference", item.ItemPrefabReference, TextOrEmpty);
    if (const Json* m = json_read::FindMember(j, "ItemExclusivity")) {
        item.ItemExclusivity = static_cast<ItemEquipExclusivity>(json_read::Enum(*m, kExclusivityNames));
    }
    json_read::Member(j, "AdUnlockable", item.AdUnlockable, json_read::Bool);
    return item;
}

}  // namespace

// Items are appended, so out must start with empty lists for ids to match positions.
bool ReadJson(std::string_view text, ItemDataAllSO& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        json_read::RequireObject(j);
        const std::pair<const char*, ItemEquipmentSlot> lists[] = {
            {"AllHeadItems", ItemEquipmentSlot::Head},  {"AllTorsoItems", ItemEquipmentSlot::Torso},
            {"AllBackItems", ItemEquipmentSlot::Back},  {"AllLegItems", ItemEquipmentSlot::Legs},
            {"AllHandItems", ItemEquipmentSlot::Hands}, {"AllFeetItems", ItemEquipmentSlot::Feet}};
        for (const auto& [name, slot] : lists) {
            const Json* m = json_read::FindMember(j, name);
            // A missing or null list is skipped and its slot keeps what it had; another value that
            // is not a list ends the read with an error.
            if (!m || m->is_null()) continue;
            if (!m->is_array()) throw json_read::ReadError(std::string(name) + " is not a list");
            // GetList cannot return null here, because the table above names just slots that
            // ListFor knows.
            std::vector<SingleItemData>& list = *out.GetList(slot);
            for (const Json& e : *m)
                list.push_back(ReadItem(e, slot));
        }
        json_read::Member(j, "CollectorPointsPerRarity", out.CollectorPointsPerRarity, IntArrayOrEmpty);
        json_read::Member(j, "TotalCollectorPoints", out.TotalCollectorPoints, json_read::Int);
        for (auto [name, target] :
             {std::pair{"FemalePositionOffsetsDefaults", &out.FemalePositionOffsetsDefaults},
              std::pair{"FemaleRotationOffsetsDefaults", &out.FemaleRotationOffsetsDefaults},
              std::pair{"FemaleScaleOffsetsDefaults", &out.FemaleScaleOffsetsDefaults}}) {
            const Json* m = json_read::FindMember(j, name);
            // Unlike the item lists, an offset value that is not a list is skipped without an
            // error.
            if (!m || !m->is_array()) continue;
            for (const Json& e : *m)
                target->push_back(json_read::Vector3(e));
        }
    });
}
