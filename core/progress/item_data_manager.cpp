/*
 * Keeps the player's owned, worn and newly marked items in memory and answers questions about them
 * by joining those ids with the item catalogue. The lists are filled from the save store once it
 * has loaded, and later changes go to memory first, then to the store. Adding an owned item or
 * changing a mark writes at once, while worn items wait for a separate save call. Item 0 of a slot
 * is the default that stands in when nothing is stored. Without a store everything still works,
 * but only in memory.
 */
#include "core/progress/item_data_manager.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "core/hooks/level_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

#include <algorithm>

namespace {

// Holds the two colour lists only between parsing and the constructor, which moves them into the
// manager.
struct RarityColorTable {
    std::vector<engine::Color> RarityColors, RarityColorsFrame;
};

// Both members are optional: one that is absent leaves its list empty. The colours keep the order
// of the JSON array, since each is appended as it is read.
bool ReadJson(std::string_view text, RarityColorTable& out, std::string& error) {
    return json_read::Run(text, error, [&](const json_read::Json& j) {
        json_read::RequireObject(j);
        for (auto [name, target] : {std::pair{"RarityColors", &out.RarityColors},
                                    std::pair{"RarityColorsFrame", &out.RarityColorsFrame}}) {
            if (const json_read::Json* m = json_read::FindMember(j, name)) {
                for (const json_read::Json& c : *m)
                    target->push_back(json_read::Color(c));
            }
        }
    });
}

}  // namespace

// The member ItemDataAllSO has the same name as its type, so the parameter type needs the leading
// ::. Set makes the newest manager the Instance, unlike LevelDataManager, which has to claim the
// place and stays empty when it can't.
ItemDataManager::ItemDataManager(::ItemDataAllSO catalogue) : ItemDataAllSO(std::move(catalogue)) {
    engine::Singleton<ItemDataManager>::Set(this);
}

// The delegated constructor has finished before the colours are read, so the object already counts
// as constructed: if the reading throws, the destructor still runs and gives up the Instance.
// Colours that can't be found fall back to an empty table.
ItemDataManager::ItemDataManager() : ItemDataManager(ItemDataAllSO::Load()) {
    RarityColorTable colors = JsonHelpers::GetDataFromJsonJson<RarityColorTable>("RarityColors", {});
    RarityColors = std::move(colors.RarityColors);
    RarityColorsFrame = std::move(colors.RarityColorsFrame);
}

ItemDataManager::~ItemDataManager() {
    engine::Singleton<ItemDataManager>::Release(this);
}

// The one place that maps a slot to its owned list; the pointer leads to the member itself, so a
// push through it changes the manager. A new slot needs a case here and also a line in the
// loading, reloading, saving and point counting, which name the six lists themselves.
std::vector<int>* ItemDataManager::OwnedList(ItemEquipmentSlot slot) {
    switch (slot) {
        case ItemEquipmentSlot::Head:
            return &PlayerOwnedHeadItems;
        case ItemEquipmentSlot::Torso:
            return &PlayerOwnedChestItems;
        case ItemEquipmentSlot::Back:
            return &PlayerOwnedBackItems;
        case ItemEquipmentSlot::Legs:
            return &PlayerOwnedLegItems;
        case ItemEquipmentSlot::Hands:
            return &PlayerOwnedHandItems;
        case ItemEquipmentSlot::Feet:
            return &PlayerOwnedFeetItems;
    }
    engine::Log::Error("NO LIST FOR THE GIVEN SLOT: " + SlotName(slot));
    return nullptr;
}

// OwnedList only picks an address and changes nothing, and the result becomes const again, so the
// cast does not let a caller modify a const manager.
const std::vector<int>* ItemDataManager::GetOwnedItemListForSlot(ItemEquipmentSlot slot) const {
    return const_cast<ItemDataManager*>(this)->OwnedList(slot);
}

// Appends to the owned lists rather than replacing them, so they must be empty on entry: they are
// at Start, and ReloadPlayerData clears them first. The worn items and the marks are overwritten
// instead.
void ItemDataManager::GetAllPlayerData() {
    const LocalDataManager* store = LocalDataManager::Instance();
    // Takes a getter of the store as a member pointer, so that a missing store and a missing value
    // look the same to the code below: both give nullopt.
    const auto stored = [&](std::optional<std::vector<int>> (LocalDataManager::*get)() const) {
        return store ? (store->*get)() : std::nullopt;
    };
    // The head list decides whether the player counts as new. When it is missing or empty, each of
    // the six slots receives item 0, so that the default outfit is owned.
    const auto head = stored(&LocalDataManager::PlayerOwnedHeadItems);
    if (!head || head->empty()) {
        for (auto* list : {&PlayerOwnedHeadItems, &PlayerOwnedChestItems, &PlayerOwnedBackItems,
                           &PlayerOwnedLegItems, &PlayerOwnedFeetItems, &PlayerOwnedHandItems}) {
            list->push_back(0);
        }
    } else {
        PlayerOwnedHeadItems.insert(PlayerOwnedHeadItems.end(), head->begin(), head->end());
    }
    // The other five lists are read whichever branch was taken above; a missing or empty one adds
    // nothing.
    const std::pair<std::vector<int>*, std::optional<std::vector<int>> (LocalDataManager::*)() const> rest[] =
        {{&PlayerOwnedChestItems, &LocalDataManager::PlayerOwnedChestItems},
         {&PlayerOwnedBackItems, &LocalDataManager::PlayerOwnedBackItems},
         {&PlayerOwnedLegItems, &LocalDataManager::PlayerOwnedLegItems},
         {&PlayerOwnedFeetItems, &LocalDataManager::PlayerOwnedFeetItems},
         {&PlayerOwnedHandItems, &LocalDataManager::PlayerOwnedHandItems}};
    for (const auto& [list, get] : rest) {
        const auto ids = stored(get);
        if (ids && !ids->empty()) list->insert(list->end(), ids->begin(), ids->end());
    }
    // Clearing first means a short array leaves no old ids behind: a stored {3, 5} becomes {3, 5,
    // 0, 0, 0, 0}. Elements past the sixth are dropped, and with nothing stored the current outfit
    // stays as it is.
    if (const auto worn = stored(&LocalDataManager::PlayerWornItems)) {
        PlayerWornItems.fill(0);
        std::copy_n(worn->begin(), std::min<std::size_t>(worn->size(), PlayerWornItems.size()),
                    PlayerWornItems.begin());
    }
    // These stay nullopt when nothing is stored; NotificationList creates the list at the first
    // change.
    NotificationsForHelmets = stored(&LocalDataManager::NotificationsForHead);
    NotificationsForTorsos = stored(&LocalDataManager::NotificationsForTorso);
    NotificationsForLegs = stored(&LocalDataManager::NotificationsForLegs);
}

// Clearing is essential because GetAllPlayerData appends: without it a second read would hold each
// id twice, and the collector points would be counted twice. Pointers from GetOwnedItemListForSlot
// stay valid, but iterators into the lists do not.
void ItemDataManager::ReloadPlayerData() {
    for (auto* list : {&PlayerOwnedHeadItems, &PlayerOwnedChestItems, &PlayerOwnedBackItems,
                       &PlayerOwnedLegItems, &PlayerOwnedHandItems, &PlayerOwnedFeetItems}) {
        list->clear();
    }
    GetAllPlayerData();
}

// False for a slot without a list, after OwnedList has logged it. Ids kept in OwnedDebugItems are
// not searched.
bool ItemDataManager::DoesPlayerOwnTheItem(int id, ItemEquipmentSlot slot) const {
    const std::vector<int>* list = GetOwnedItemListForSlot(slot);
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

// Ids from 10000 up go to OwnedDebugItems whatever the slot, and that list is neither saved nor
// checked for repeats: 9999 is added to the slot's list and stored, 10000 is not.
void ItemDataManager::OnItemAddedToInventory(int id, ItemEquipmentSlot slot) {
    if (id >= 10000) {
        OwnedDebugItems.push_back(id);
        return;
    }
    std::vector<int>* list = OwnedList(slot);
    if (!list) return;
    // Refusing a repeat keeps each id once in its list, which GetTotalOwnedCollectorPoints relies
    // on, and avoids a needless write.
    if (std::find(list->begin(), list->end(), id) != list->end()) {
        engine::Log::Error("item was already owned?");
        return;
    }
    list->push_back(id);
    SaveAllOwnedItems();
}

// Hands over all six lists even when only one has changed, so the stored lists match memory as a
// set.
void ItemDataManager::SaveAllOwnedItems() {
    LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return;
    store->SetPlayerOwnedHeadItems(PlayerOwnedHeadItems);
    store->SetPlayerOwnedChestItems(PlayerOwnedChestItems);
    store->SetPlayerOwnedLegItems(PlayerOwnedLegItems);
    store->SetPlayerOwnedBackItems(PlayerOwnedBackItems);
    store->SetPlayerOwnedFeetItems(PlayerOwnedFeetItems);
    store->SetPlayerOwnedHandItems(PlayerOwnedHandItems);
}

// Adds up the catalogue points for each id in the six lists. A list holding items worth 10 and 25
// adds 35; an id that occurred twice would count twice.
int ItemDataManager::GetTotalOwnedCollectorPoints() const {
    int total = 0;
    const std::pair<const std::vector<int>*, ItemEquipmentSlot> lists[] = {
        {&PlayerOwnedHeadItems, ItemEquipmentSlot::Head},
        {&PlayerOwnedLegItems, ItemEquipmentSlot::Legs},
        {&PlayerOwnedChestItems, ItemEquipmentSlot::Torso},
        {&PlayerOwnedBackItems, ItemEquipmentSlot::Back},
        {&PlayerOwnedFeetItems, ItemEquipmentSlot::Feet},
        {&PlayerOwnedHandItems, ItemEquipmentSlot::Hands}};
    for (const auto& [list, slot] : lists) {
        for (int id : *list)
            total += ItemDataAllSO.GetCollectorPointsForItemInSlot(slot, id);
    }
    return total;
}

// Changes memory only; SaveWornItems must follow for the choice to last. The id is not checked
// here, because GetPlayerWornItemDatas replaces unknown ids when it reads them. A slot out of
// range is ignored.
void ItemDataManager::SetWornItemToSlot(int id, ItemEquipmentSlot slot) {
    const int s = static_cast<int>(slot);
    if (s >= 0 && s < kItemSlotCount) PlayerWornItems[static_cast<std::size_t>(s)] = id;
}

// The position in the stored array is the slot's number, which is how GetAllPlayerData reads it
// back. Reordering the slot enum would therefore move saved items to other slots.
void ItemDataManager::SaveWornItems() {
    if (LocalDataManager* store = LocalDataManager::Instance()) {
        store->SetPlayerWornItems(std::vector<int>(PlayerWornItems.begin(), PlayerWornItems.end()));
    }
}

// A slot out of range answers 0, the id of the default item.
int ItemDataManager::GetItemIdOfCurrentlyWornItemInSlot(ItemEquipmentSlot slot) const {
    const int s = static_cast<int>(slot);
    return s >= 0 && s < kItemSlotCount ? PlayerWornItems[static_cast<std::size_t>(s)] : 0;
}

// The two bike slots have an array of their own, which SaveWornItems does not write.
void ItemDataManager::SetWornBikeItemToSlot(int id, ItemEquipmentSlotBike slot) {
    const int s = static_cast<int>(slot);
    if (s >= 0 && s < 2) PlayerWornBikeItems[static_cast<std::size_t>(s)] = id;
}

// An id is a position in the slot's catalogue list: with 12 items, 0 to 11 are known and 12 is
// not. The slot is checked before the catalogue is asked for it.
bool ItemDataManager::IsKnownItem(ItemEquipmentSlot slot, int id) const {
    const int s = static_cast<int>(slot);
    if (s < 0 || s >= kItemSlotCount) return false;
    const std::vector<SingleItemData>* list = ItemDataAllSO.GetItemDataForSlot(slot);
    return list && id >= 0 && id < static_cast<int>(list->size());
}

const SingleItemData* ItemDataManager::GetItemDataWithIdForSlot(int id, ItemEquipmentSlot slot) const {
    return ItemDataAllSO.GetItemDataWithIdInSlot(slot, id);
}

std::vector<const SingleItemData*> ItemDataManager::GetPlayerWornItemDatas() const {
    return GetPlayerWornItemDatas(std::vector<int>(PlayerWornItems.begin(), PlayerWornItems.end()));
}

// Returns one record per element, at most six, so a shorter array gives a shorter result. With {2,
// 99} and ten items in each list, the answer is item 2 of slot 0 and item 0 of slot 1. The
// pointers lead into the catalogue, so they must not outlive this manager.
std::vector<const SingleItemData*> ItemDataManager::GetPlayerWornItemDatas(
    const std::optional<std::vector<int>>& ids) const {
    const std::vector<int> worn = ids && !ids->empty() ? *ids : std::vector<int>(kItemSlotCount, 0);
    std::vector<const SingleItemData*> out;
    for (std::size_t i = 0; i < worn.size() && i < static_cast<std::size_t>(kItemSlotCount); ++i) {
        const auto slot = static_cast<ItemEquipmentSlot>(i);
        out.push_back(ItemDataAllSO.GetItemDataWithIdInSlot(slot, IsKnownItem(slot, worn[i]) ? worn[i] : 0));
    }
    return out;
}

std::vector<std::string> ItemDataManager::GetAllCharacterItems() const {
    return GetAllCharacterItems(std::vector<int>(PlayerWornItems.begin(), PlayerWornItems.end()), false);
}

// Unlike the record lookup above, an unknown id is not replaced by item 0 here. A template that
// can't be found becomes an empty string, which keeps element i in step with slot i.
std::vector<std::string> ItemDataManager::GetAllCharacterItems(const std::optional<std::vector<int>>& ids,
                                                               bool /*debug*/) const {
    const std::vector<int> worn = ids && !ids->empty() ? *ids : std::vector<int>(kItemSlotCount, 0);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < worn.size() && i < static_cast<std::size_t>(kItemSlotCount); ++i) {
        out.push_back(
            ItemDataAllSO.GetPrefabWithIdToSlot(worn[i], static_cast<ItemEquipmentSlot>(i)).value_or(""));
    }
    return out;
}

// Passes nullopt on when there is no template, where the list variants turn it into an empty
// string.
std::optional<std::string> ItemDataManager::GetCurrentlySavedItemInSlot(ItemEquipmentSlot slot) const {
    return ItemDataAllSO.GetPrefabWithIdToSlot(GetItemIdOfCurrentlyWornItemInSlot(slot), slot);
}

std::optional<std::string> ItemDataManager::GetItemWithIdToSlot(int id, ItemEquipmentSlot slot) const {
    return ItemDataAllSO.GetPrefabWithIdToSlot(id, slot);
}

std::optional<std::string> ItemDataManager::GetItemWithIdToSlot(int id, ItemEquipmentSlotBike) const {
    return ItemDataAllSO.GetPrefabWithIdToSlot(id, ItemEquipmentSlot::Head);
}

const std::vector<SingleItemData>* ItemDataManager::GetAllCharacterItemsInSlot(ItemEquipmentSlot slot) const {
    return ItemDataAllSO.GetItemDataForSlot(slot);
}

// Leaves out items reserved for the other sex and returns copies, so callers may keep or change
// them. An unknown slot gives an empty list.
std::vector<SingleItemData> ItemDataManager::GetAllCharacterItemsInSlotSortedByOwnedThenByRarity(
    ItemEquipmentSlot slot, bool isMale) const {
    std::vector<SingleItemData> items;
    const std::vector<SingleItemData>* list = ItemDataAllSO.GetItemDataForSlot(slot);
    const std::vector<int>* owned = GetOwnedItemListForSlot(slot);
    if (!list || !owned) return items;
    const ItemEquipExclusivity excluded =
        isMale ? ItemEquipExclusivity::FemaleOnly : ItemEquipExclusivity::MaleOnly;
    // The sort key is built once per item, as it depends on the owned list and would otherwise be
    // made again at each comparison.
    std::vector<std::pair<std::string, const SingleItemData*>> keyed;
    for (const SingleItemData& item : *list) {
        if (item.ItemExclusivity != excluded) keyed.emplace_back(item.GetOrderByString(*owned), &item);
    }
    // Keys are compared as text, so "10" comes before "9"; numbers in a key need a fixed width to
    // sort by value. Items with equal keys keep their catalogue order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, item] : keyed)
        items.push_back(*item);
    return items;
}

std::vector<std::string> ItemDataManager::GetDefaultCharacterItems() const {
    std::vector<std::string> out;
    for (int s = 0; s < kItemSlotCount; ++s) {
        out.push_back(ItemDataAllSO.GetPrefabWithIdToSlot(0, static_cast<ItemEquipmentSlot>(s)).value_or(""));
    }
    return out;
}

// Creates the list when it is missing, so the callers can dereference the result without a test.
std::optional<std::vector<int>>& ItemDataManager::NotificationList(ItemEquipmentSlot slot) {
    auto& list = slot == ItemEquipmentSlot::Torso  ? NotificationsForTorsos
                 : slot == ItemEquipmentSlot::Head ? NotificationsForHelmets
                                                   : NotificationsForLegs;
    if (!list) list.emplace();
    return list;
}

void ItemDataManager::StoreNotificationList(ItemEquipmentSlot slot) {
    LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return;
    // Back, hands and feet share the legs list but do not store it themselves.
    if (slot == ItemEquipmentSlot::Head) store->SetNotificationsForHead(NotificationsForHelmets);
    if (slot == ItemEquipmentSlot::Torso) store->SetNotificationsForTorso(NotificationsForTorsos);
    if (slot == ItemEquipmentSlot::Legs) store->SetNotificationsForLegs(NotificationsForLegs);
}

// An id already marked returns early, so the list holds it once and nothing is written. That is
// why RemoveNotificationFromItem needs to erase only one entry.
void ItemDataManager::AddNotificationToItem(ItemEquipmentSlot slot, int id) {
    std::vector<int>& list = *NotificationList(slot);
    if (std::find(list.begin(), list.end(), id) != list.end()) return;
    list.push_back(id);
    StoreNotificationList(slot);
}

void ItemDataManager::RemoveNotificationFromItem(ItemEquipmentSlot slot, int id) {
    std::vector<int>& list = *NotificationList(slot);
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return;
    list.erase(it);
    StoreNotificationList(slot);
}

// Repeats the choice made in NotificationList because a const method can't create a missing list;
// the two must be changed together. A missing list means nothing is marked.
bool ItemDataManager::ShouldNotificationBeVisibleForItem(ItemEquipmentSlot slot, int id) const {
    const auto& list = slot == ItemEquipmentSlot::Torso  ? NotificationsForTorsos
                       : slot == ItemEquipmentSlot::Head ? NotificationsForHelmets
                                                         : NotificationsForLegs;
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

ItemUnlockRequirementType ItemDataManager::GetRequirementTypeForItem(
    const std::optional<std::vector<int>>& r) {
    return r ? RequirementTypeOf(*r) : ItemUnlockRequirementType::NoRequirement;
}

int ItemDataManager::GetRequirementForItem(const std::optional<std::vector<int>>& r) {
    return r ? RequirementAmountOf(*r) : 0;
}

// The numeric value of the type is the position in the array: for {0, 5}, the type with value 1
// gives 5. A type beyond the end gives 0, which IsItemLockedForPlayer takes as no lock.
int ItemDataManager::GetRequirementAmountForItemFromType(const std::optional<std::vector<int>>& r,
                                                         ItemUnlockRequirementType type) {
    const int t = static_cast<int>(type);
    if (!r || t < 0 || t >= static_cast<int>(r->size())) return 0;
    return (*r)[static_cast<std::size_t>(t)];
}

// Reaching the required amount is enough, as the comparisons are strict: with 5 required, level 4
// is locked and level 5 is open. An amount of 0 or less never locks.
bool ItemDataManager::IsItemLockedForPlayer(int required, ItemUnlockRequirementType type) const {
    if (required <= 0) return false;
    switch (type) {
        case ItemUnlockRequirementType::ExperienceLevel: {
            // Without the experience manager the player counts as level 1, so any requirement
            // above 1 stays locked.
            const LevelExperienceManager* xp = LevelExperienceManager::Instance();
            return (xp ? xp->currentLevel : 1) < required;
        }
        case ItemUnlockRequirementType::HiddenCollectibles:
            return LevelHooks::Current().SecretCollectiblesCollected() < required;
        case ItemUnlockRequirementType::LevelCompleted: {
            // The requirement is an order number, compared with the highest one opened. Without
            // the level manager -1 is used, which locks any positive requirement.
            const LevelDataManager* levels = LevelDataManager::Instance();
            return (levels ? levels->_highestOpenLevelOrderNumber : -1) < required;
        }
        case ItemUnlockRequirementType::TotalStars:
            engine::Log::Error("Programmer has not yet supported total stars as requirement type");
            return false;
        case ItemUnlockRequirementType::NoRequirement:
            break;
    }
    engine::Log::Error("item has requirement type that is not supported: " + RequirementTypeName(type) +
                       " with int " + std::to_string(required));
    return false;
}

// Picks an id for each slot from its own catalogue list, with 0 for a slot that has no items. The
// worn items are not touched.
std::array<int, 6> ItemDataManager::DEBUG_GetRandomCharacter() const {
    std::array<int, 6> ids{};
    for (int s = 0; s < kItemSlotCount; ++s) {
        const auto* list = ItemDataAllSO.GetItemDataForSlot(static_cast<ItemEquipmentSlot>(s));
        ids[static_cast<std::size_t>(s)] =
            list && !list->empty() ? engine::Random::Range(0, static_cast<int>(list->size())) : 0;
    }
    return ids;
}
