/*
 * Fills one grid cell from an item's data and passes a click on to the given screen. SetItem
 * stores the data, id, slot and price in the cell, and the other methods read them from there, so
 * it has to run first. It ends by calling OnItemClicked itself when the cell counts as selected.
 * An id below 0 marks an empty cell, which ignores clicks.
 */
#include "menus/customisation/single_item_preview_ui.h"

#include <string>

#include "core/progress/item_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/customisation/customize_player_ui.h"
#include "menus/widgets/menu_sprites.h"

namespace {

using widgets::ShowObjectOf;

// Every slot other than Head and Torso reads as "Pants", so a further slot value would need its
// own line.
std::string SlotWord(ItemEquipmentSlot slot) {
    if (slot == ItemEquipmentSlot::Head) return "Helmet";
    if (slot == ItemEquipmentSlot::Torso) return "Torso";
    return "Pants";
}

}  // namespace

void SingleItemPreviewUI::SetItem(const SingleItemData& data, ::CustomizePlayerUI* screen,
                                  bool highlightSelected) {
    currentSingleItemData = data;
    ShowObjectOf(FrameImage, false);
    const ItemDataManager* items = ItemDataManager::Instance();
    if (engine::Image* background = BackGroundImage.Get(); background != nullptr && items != nullptr) {
        // The rarity's number is the index into the colour list. A rarity past the end of the list
        // leaves the background as it was.
        const auto r = static_cast<std::size_t>(data.ItemRarity);
        if (r < items->RarityColorsFrame.size()) background->color = items->RarityColorsFrame[r];
    }
    CustomizePlayerUI = screen;
    if (engine::Image* image = ItemImage.Get(); image != nullptr && !data.ItemSprite.empty())
        image->sprite = MenuSprites::Load(data.ItemSprite);
    if (engine::Text* name = ItemName.Get()) name->text = data.ItemName;
    ownItemId = data.ItemId;
    ownSlot = data.EquipmentSlot();
    price = -1;
    // Takes no arguments: it reads currentSingleItemData and ownItemId, so both must be set by
    // now.
    SetItemImageColor();
    const bool owned = items != nullptr && items->DoesPlayerOwnTheItem(data.ItemId, ownSlot);
    ShowObjectOf(ItemOwned, owned);
    if (engine::Text* rarity = ItemRarity.Get())
        rarity->text = RarityName(data.ItemRarity) + " " + SlotWord(ownSlot);
    const bool worn = items != nullptr && items->GetItemIdOfCurrentlyWornItemInSlot(ownSlot) == data.ItemId;
    // The last clicked item is matched with its slot: ids repeat from slot to slot.
    const bool last =
        screen != nullptr && screen->latestItemId == data.ItemId && screen->currentSlot == ownSlot;
    // A worn item is marked only when the caller asks for it; the last clicked item is marked
    // either way.
    const bool selected = (worn && highlightSelected) || last;
    ShowObjectOf(SelectedImage, selected);
    if (engine::SceneObject* mark = NotificationIndicator.Get())
        mark->SetActive(items != nullptr && items->ShouldNotificationBeVisibleForItem(ownSlot, data.ItemId));
    resourceType = PurchaseResourceTypes::Coins;
    // The position in ItemPrice is the currency's number, and the first price above 0 wins: {0,
    // 50} gives 50 in currency 1, {20, 50} gives 20 in currency 0. With no such price, price stays
    // -1 and the currency Coins.
    for (std::size_t i = 0; i < data.ItemPrice.size() && i < 2; ++i) {
        if (data.ItemPrice[i] > 0) {
            price = data.ItemPrice[i];
            resourceType = static_cast<PurchaseResourceTypes>(i);
            break;
        }
    }
    // Has to come last: the click passes price and resourceType to the screen and clears the new
    // mark drawn above. For the item the screen already holds as its latest, only the marks
    // change.
    if (selected) OnItemClicked();
}

// Darkens the picture and shows the lock while the stored requirement is not met. The requirement
// label is visible only for an experience level; other kinds of requirement lock the cell without
// text. Without an ItemDataManager the item counts as unlocked.
void SingleItemPreviewUI::SetItemImageColor() {
    engine::Image* image = ItemImage.Get();
    const std::vector<int>& requirements = currentSingleItemData.UnlockRequirements;
    const ItemUnlockRequirementType type = RequirementTypeOf(requirements);
    bool locked = false;
    if (ownItemId >= 0 && type != ItemUnlockRequirementType::NoRequirement) {
        const int required = RequirementAmountOf(requirements);
        const ItemDataManager* items = ItemDataManager::Instance();
        locked = items != nullptr && items->IsItemLockedForPlayer(required, type);
        if (engine::Text* requirement = ItemRequirement.Get()) {
            requirement->gameObject().SetActive(type == ItemUnlockRequirementType::ExperienceLevel);
            requirement->text = "lvl " + std::to_string(required);
        }
    } else if (engine::Text* requirement = ItemRequirement.Get()) {
        requirement->gameObject().SetActive(false);
    }
    if (image != nullptr) image->color = locked ? lockedColor : engine::Color::white();
    ShowObjectOf(LockImage, locked);
}

void SingleItemPreviewUI::OnItemClicked() {
    if (ownItemId < 0) return;
    ::CustomizePlayerUI* screen = CustomizePlayerUI.Get();
    if (screen != nullptr && (ownItemId != screen->latestItemId || screen->currentSlot != ownSlot)) {
        const engine::Image* image = ItemImage.Get();
        screen->OnSpecificItemClicked(ownItemId, ItemName ? ItemName->text : currentSingleItemData.ItemName,
                                      image != nullptr ? image->sprite : nullptr, price, resourceType);
    }
    ShowObjectOf(SelectedImage, true);
    // The mark's own state decides: the stored notification is removed only if the mark was
    // showing, so later clicks leave the item data alone.
    if (engine::SceneObject* mark = NotificationIndicator.Get(); mark != nullptr && mark->activeSelf()) {
        mark->SetActive(false);
        if (ItemDataManager* items = ItemDataManager::Instance())
            items->RemoveNotificationFromItem(ownSlot, ownItemId);
    }
}

void SingleItemPreviewUI::DeselectItem() {
    ShowObjectOf(SelectedImage, false);
}

// The id of -1 makes OnItemClicked return at once, and white removes the tint a locked item may
// have left on the picture.
void SingleItemPreviewUI::SetItemAsEmpty() {
    ownItemId = -1;
    price = -1;
    currentSingleItemData = SingleItemData{};
    if (engine::Image* image = ItemImage.Get()) {
        image->sprite = nullptr;
        image->color = engine::Color::white();
    }
}

REFLECT(SingleItemPreviewUI, FIELD(ItemImage), FIELD(FrameImage), FIELD(SelectedImage), FIELD(ItemOwned),
        FIELD(LockImage), FIELD(BackGroundImage), FIELD(ItemName), FIELD(ItemRequirement), FIELD(ItemRarity),
        FIELD(NotificationIndicator), FIELD(lockedColor), METHOD(OnItemClicked));
