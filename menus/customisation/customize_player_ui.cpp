/*
 * Runs the rider customisation screen: tabs choose currentSlot, and startIndex and endIndex choose
 * which part of that slot's sorted item list fills the grid cells. A clicked cell reports to
 * OnSpecificItemClicked, which remembers the item in the latest... fields, fills the info box and
 * puts the item on the rider as a preview. Equip and buy then act on those remembered values. An
 * item offered for an advertisement waits in itemForAd until the reward report arrives. Previews
 * are undone when the tab changes or the screen is disabled.
 */
#include "menus/customisation/customize_player_ui.h"

#include <utility>

#include "bike/rider/character_visual_controller.h"
#include "core/progress/item_data_manager.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "menus/customisation/item_info_box_ui.h"
#include "menus/customisation/single_item_preview_ui.h"
#include "menus/dialogs/confirmable.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/animator_calls.h"
#include "menus/widgets/layout_components.h"
#include "menus/widgets/ui_view_animation_enabler.h"
#include "online/firebase_analytics.h"

namespace {

using CameraState = MainMenuCameraState;

// Changes only the alpha, so the image keeps its tint; an unset image is skipped.
void SetAlpha(const engine::Ref<engine::Image>& image, float alpha) {
    if (engine::Image* i = image.Get()) i->color.a = alpha;
}

}  // namespace

void CustomizePlayerUI::Start() {
    // Subscribed once in Start and held in a member, not tied to enabling, so a reward that is
    // reported while the screen is disabled still reaches the handler.
    rewarded_ = AdHooks::Current().OnRewardedAdRewarded.SubscribeScoped(
        [this](RewardedAdPlacement placement) { OnRewardedAdWatched(placement); });
}

void CustomizePlayerUI::OnEnable() {
    // Each opening begins at the first page of the head slot, whatever was open before. The switch
    // is on for a rider who is not male.
    currentSlot = ItemEquipmentSlot::Head;
    startIndex = 0;
    endIndex = kPageSize - 1;
    SetSingleItemPreviewSlots(true);
    if (UIViewAnimationEnabler* enabler = UIAnimationEnabler.Get()) enabler->HideAndAppearAnimators();
    if (SwitchButton* gender = GenderSwitchButton.Get()) gender->ToggleButtonTo(!IsMale());
}

void CustomizePlayerUI::OnDisable() {
    // While the application quits, the rider and the item manager may already be coming down, so
    // nothing is put back or saved.
    if (applicationQuitting) return;
    // The preview is taken off before the worn items are saved. Only the open slot needs it,
    // because OpenTab has already restored the slots left earlier.
    if (CharacterVisualController* rider = Rider()) rider->EquipBackToPreviouslyEquippedItem(currentSlot);
    if (ItemDataManager* items = ItemDataManager::Instance()) items->SaveWornItems();
}

CharacterVisualController* CustomizePlayerUI::Rider() const {
    if (CharacterVisualController* rider = CharacterVisuals.Get()) return rider;
    // The menu's rider is the one of the garage: not a ghost's.
    CharacterVisualController* found = nullptr;
    // The callback returns false to pass over a component and true once it has the rider. The
    // result is not stored in CharacterVisuals, so with that field unset each call searches again.
    engine::ForEachComponent(true, [&](engine::Component& c) {
        auto* rider = dynamic_cast<CharacterVisualController*>(&c);
        if (rider == nullptr || rider->isGhost || rider->gameObject().name() != "MenuRider") return false;
        found = rider;
        return true;
    });
    return found;
}

bool CustomizePlayerUI::IsMale() const {
    const CharacterVisualController* rider = Rider();
    // With no rider found the screen lists the male items.
    return rider == nullptr || rider->IsMale;
}

std::vector<SingleItemData> CustomizePlayerUI::SlotItems() const {
    const ItemDataManager* items = ItemDataManager::Instance();
    if (items == nullptr) return {};
    // The list is built anew on each call, so a change of slot, gender or ownership shows at the
    // next refill without any cache to clear.
    return items->GetAllCharacterItemsInSlotSortedByOwnedThenByRarity(currentSlot, IsMale());
}

// Cell i shows item startIndex + i, and cells past the end of the list are switched off. With 20
// items the third page has startIndex 18: cells 0 and 1 show items 18 and 19, and the other seven
// are hidden.
void CustomizePlayerUI::SetSingleItemPreviewSlots(bool shouldHighlight) {
    const std::vector<SingleItemData> items = SlotItems();
    const int count = static_cast<int>(items.size());
    for (std::size_t i = 0; i < SingleItemList.size(); ++i) {
        SingleItemPreviewUI* cell = SingleItemList[i].Get();
        if (cell == nullptr) continue;
        const int at = startIndex + static_cast<int>(i);
        cell->gameObject().SetActive(at < count);
        if (at < count) cell->SetItem(items[static_cast<std::size_t>(at)], this, shouldHighlight);
    }
    // endIndex is the last place of the page and may lie beyond the list. With 9 items, 8 < 8 is
    // false, so a list that exactly fills the page offers no next one.
    const bool hasNext = endIndex < count - 1;
    const bool hasPrevious = startIndex > 0;
    SetButtonAvailabilityColors(hasNext, hasPrevious);
}

void CustomizePlayerUI::SetButtonAvailabilityColors(bool isNextAvailable, bool isPreviousAvailable) {
    // The backgrounds use the configured alpha when available, while the arrows go to full
    // opacity; both share the same dimmed value.
    SetAlpha(NextItemBg, isNextAvailable ? ItemBgAlphaAvailable : ItemBgAlphaNotAvailable);
    SetAlpha(NextItemArrow, isNextAvailable ? 1.0f : ItemBgAlphaNotAvailable);
    SetAlpha(PreviousItemBg, isPreviousAvailable ? ItemBgAlphaAvailable : ItemBgAlphaNotAvailable);
    SetAlpha(PreviousItemArrow, isPreviousAvailable ? 1.0f : ItemBgAlphaNotAvailable);
}

// Uses the same limits as the button colours, but counts the items again, because the dimmed
// buttons are only coloured and can still be pressed.
bool CustomizePlayerUI::CanPressRowButton(bool isNext) const {
    const int count = static_cast<int>(SlotItems().size());
    return isNext ? endIndex < count - 1 : startIndex > 0;
}

void CustomizePlayerUI::Page(int step) {
    // The sign of step gives the direction, so a press at either end of the list changes nothing.
    if (!CanPressRowButton(step > 0)) return;
    // Both indices move together, which keeps endIndex at startIndex + kPageSize - 1. From 0 and
    // 8, one step forward gives 9 and 17.
    startIndex += step;
    endIndex += step;
    SetSingleItemPreviewSlots(false);
    if (UIViewAnimationEnabler* enabler = UIAnimationEnabler.Get()) enabler->HideAndAppearAnimators();
}

void CustomizePlayerUI::OnNextRowPressed() {
    Page(kPageSize);
}

void CustomizePlayerUI::OnPreviousRowPressed() {
    Page(-kPageSize);
}

// Shared by all the tab buttons. The camera state travels as an int, so the header can do without
// the menu's enum. Pressing the tab that is already open keeps its page and preview, and only sets
// the camera and the tab highlight again.
void CustomizePlayerUI::OpenTab(ItemEquipmentSlot slot, int cameraState) {
    if (currentSlot != slot) {
        // This must run before currentSlot changes: the preview sits in the old slot, and that is
        // the slot to be restored.
        if (CharacterVisualController* rider = Rider()) rider->EquipBackToPreviouslyEquippedItem(currentSlot);
        // The box still describes an item of the slot being left, so it is hidden until another
        // cell is clicked.
        if (ItemInfoBoxUI* box = ItemInfoBox.Get()) box->gameObject().SetActive(false);
        startIndex = 0;
        endIndex = kPageSize - 1;
        currentSlot = slot;
        SetSingleItemPreviewSlots(true);
        if (UIViewAnimationEnabler* enabler = UIAnimationEnabler.Get()) enabler->HideAndAppearAnimators();
    }
    if (MainMenuUI* menu = MainMenuUI::Instance())
        menu->SetCameraAccordingToState(MainMenuState::CustomizeCharacter,
                                        static_cast<CameraState>(cameraState));
    ChangeSelectedTab(slot);
}

void CustomizePlayerUI::ToggleHelmet() {
    OpenTab(ItemEquipmentSlot::Head, static_cast<int>(CameraState::Head));
}
void CustomizePlayerUI::ToggleShirt() {
    OpenTab(ItemEquipmentSlot::Torso, static_cast<int>(CameraState::Torso));
}
void CustomizePlayerUI::TogglePants() {
    OpenTab(ItemEquipmentSlot::Legs, static_cast<int>(CameraState::Legs));
}
// The slots without a camera of their own use the nearest one.
void CustomizePlayerUI::ToggleBack() {
    OpenTab(ItemEquipmentSlot::Back, static_cast<int>(CameraState::Character));
}
void CustomizePlayerUI::ToggleHands() {
    OpenTab(ItemEquipmentSlot::Hands, static_cast<int>(CameraState::Torso));
}
void CustomizePlayerUI::ToggleFeet() {
    OpenTab(ItemEquipmentSlot::Feet, static_cast<int>(CameraState::Legs));
}

void CustomizePlayerUI::ChangeSelectedTab(ItemEquipmentSlot slot) {
    using Slot = ItemEquipmentSlot;
    // All six tabs are written every time, so the one that was active before is switched off
    // without having to be remembered.
    AnimatorCalls::SetBool(HeadTab.Get(), "IsActive", slot == Slot::Head);
    AnimatorCalls::SetBool(TorsoTab.Get(), "IsActive", slot == Slot::Torso);
    AnimatorCalls::SetBool(PantsTab.Get(), "IsActive", slot == Slot::Legs);
    AnimatorCalls::SetBool(BackTab.Get(), "IsActive", slot == Slot::Back);
    AnimatorCalls::SetBool(HandsTab.Get(), "IsActive", slot == Slot::Hands);
    AnimatorCalls::SetBool(FeetTab.Get(), "IsActive", slot == Slot::Feet);
}

// Remembers the clicked item for the equip and buy buttons, then shows it in the box and on the
// rider. If the manager has no record of the id in the open slot, latestItemData is emptied, and
// neither the box nor the rider changes.
void CustomizePlayerUI::OnSpecificItemClicked(int id, const std::string& name,
                                              std::shared_ptr<engine::Sprite> sprite, int price,
                                              PurchaseResourceTypes resourceType) {
    DeselectAllItems();
    latestItemId = id;
    latestPrice = price;
    latestResource = resourceType;
    ItemDataManager* items = ItemDataManager::Instance();
    const SingleItemData* record =
        items != nullptr ? items->GetItemDataWithIdForSlot(id, currentSlot) : nullptr;
    if (record == nullptr) {
        latestItemData.reset();
        return;
    }
    // A copy is kept, so the stored data does not depend on the manager's record staying where it
    // is.
    latestItemData = *record;
    if (ItemInfoBoxUI* box = ItemInfoBox.Get()) {
        // Must be read before SetActive below, which would make it true in every case. The box
        // uses it to choose between hiding first and simply appearing.
        const bool wasActive = box->isActiveAndEnabled();
        box->gameObject().SetActive(true);
        box->SetItemInfo(name, std::move(sprite), items->DoesPlayerOwnTheItem(id, currentSlot), price,
                         resourceType, items->GetItemIdOfCurrentlyWornItemInSlot(currentSlot) == id,
                         record->UnlockRequirements, wasActive, record->ItemRarity, *record);
    }
    // Both flags are false for a preview; OnEquipPressed passes true for both to make the choice
    // lasting.
    if (CharacterVisualController* rider = Rider()) rider->EquipItem(id, currentSlot, false, false);
}

void CustomizePlayerUI::DeselectAllItems() {
    for (const engine::Ref<SingleItemPreviewUI>& cell : SingleItemList) {
        if (SingleItemPreviewUI* c = cell.Get()) c->DeselectItem();
    }
}

void CustomizePlayerUI::OnEquipPressed() {
    // The id is -1 until a cell has been clicked, and again after a change of gender.
    if (latestItemId < 0) return;
    const ItemDataManager* items = ItemDataManager::Instance();
    // Only what the player owns can be worn for good.
    if (items == nullptr || !items->DoesPlayerOwnTheItem(latestItemId, currentSlot)) return;
    if (CharacterVisualController* rider = Rider()) rider->EquipItem(latestItemId, currentSlot, true, true);
}

// Offers the last clicked item in one of two ways: by advertisement if the item allows it and one
// is ready, otherwise for its price. Nothing is granted here; the method opens a confirm window,
// or the shop if the purchase cannot be made.
void CustomizePlayerUI::OnBuyItemPressed() {
    MainMenuUI* menu = MainMenuUI::Instance();
    const ItemDataManager* items = ItemDataManager::Instance();
    const SingleItemData* record =
        items != nullptr ? items->GetItemDataWithIdForSlot(latestItemId, currentSlot) : nullptr;
    if (record == nullptr || menu == nullptr) return;
    if (items->DoesPlayerOwnTheItem(record->ItemId, currentSlot)) return;
    const bool adReady = AdHooks::Current().IsRewardedAdAvailable(RewardedAdPlacement::UnlockItem);
    if (record->AdUnlockable && adReady) {
        // The item is stored on its own because the reward comes later, when another item may have
        // been clicked and the latest... fields may have moved on.
        itemForAd = *record;
        auto offer = std::make_shared<CallBackConfirmable>();
        offer->headerText = "Watch Ad?";
        offer->descriptionText = "Do you want to get " + record->ItemName + "?";
        offer->SetImageAndBreadText(record->ItemSprite, true, true);
        offer->callBack = [this] { RewardedAdAccepted(); };
        menu->ToggleConfirmWindow(std::move(offer), true);
        return;
    }
    // An advertisement item without an advertisement ready is bought like any other, if it has a price.
    if (latestPrice < 0) {
        engine::Log::Info("cannot purchase!! " + record->ItemName + " has no price");
        return;
    }
    auto purchase = std::make_shared<ItemConfirmable>();
    purchase->price = latestPrice;
    purchase->usedResource = latestResource;
    // The purchase carries its own id, slot and price, so later clicks on the screen do not alter
    // what is being confirmed.
    purchase->id = latestItemId;
    purchase->slot = currentSlot;
    purchase->headerText = "Buy?";
    purchase->descriptionText = "Do you want to buy " + record->ItemName;
    purchase->SetImageAndBreadText(record->ItemSprite, true, true);
    // Checked before the pointer is moved into the window, since purchase is empty after that.
    if (purchase->CanPurchase()) {
        menu->ToggleConfirmWindow(std::move(purchase), true);
    } else {
        engine::Log::Info("cannot purchase!!");
        menu->OpenShopUI();
    }
}

void CustomizePlayerUI::RewardedAdAccepted() {
    // This only asks for the advertisement. The item is given in OnRewardedAdWatched, once the
    // reward is reported.
    AdHooks::Current().TryToShowRewardedAd(RewardedAdPlacement::UnlockItem);
}

void CustomizePlayerUI::OnRewardedAdWatched(RewardedAdPlacement placement) {
    if (placement != RewardedAdPlacement::UnlockItem) return;
    // One reward per offer: a repeated or stray report finds nothing waiting.
    if (!itemForAd) return;
    // Copied out and cleared before anything else happens, so the offer is used up even if the
    // method returns early below, for example because the item is owned by now.
    const SingleItemData item = *itemForAd;
    itemForAd.reset();
    ItemDataManager* items = ItemDataManager::Instance();
    if (items == nullptr || items->DoesPlayerOwnTheItem(item.ItemId, item.EquipmentSlot())) return;
    items->OnItemAddedToInventory(item.ItemId, item.EquipmentSlot());
    FirebaseAnalytics::SetCustomizeItemPurchased(item.ItemName);
    if (MainMenuUI* menu = MainMenuUI::Instance()) {
        // The item is added to the inventory first, so the refreshed screen already finds it
        // owned.
        menu->UpdateCustomizeUIOnItemBought();
        menu->OpenRewardScreenWithState(MainMenuUI::RewardedState::RewardedAdItem, item.ItemSprite,
                                        "You got " + item.ItemName + "!");
    }
}

void CustomizePlayerUI::OnItemBought() {
    if (ItemInfoBoxUI* box = ItemInfoBox.Get()) box->OnItemBought();
}

void CustomizePlayerUI::ResetPageAndRefill() {
    startIndex = 0;
    endIndex = kPageSize - 1;
    SetSingleItemPreviewSlots(true);
}

void CustomizePlayerUI::OnSwapGenderPressed() {
    CharacterVisualController* rider = Rider();
    if (rider == nullptr) return;
    // The switch is set after this call, from the rider's IsMale as it then stands, so that button
    // and rider agree.
    rider->SetGenderSpecificValues(true);
    if (SwitchButton* gender = GenderSwitchButton.Get()) gender->ToggleButtonTo(!rider->IsMale);
    // The other gender has another list of items.
    if (ItemInfoBoxUI* box = ItemInfoBox.Get()) box->gameObject().SetActive(false);
    // The remembered item came from the old gender's list. Clearing the id makes OnEquipPressed do
    // nothing until a new cell is clicked.
    latestItemId = -1;
    latestItemData.reset();
    ResetPageAndRefill();
}

void CustomizePlayerUI::BackToPreviouslySelectedUI() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(MainMenuState::Levels);
}

REFLECT(CustomizePlayerUI, FIELD(SingleItemList), FIELD(ItemInfoBox), FIELD(GenderSwitchButton),
        FIELD(CharacterVisuals), FIELD(UIAnimationEnabler), FIELD(HeadTab), FIELD(TorsoTab), FIELD(PantsTab),
        FIELD(BackTab), FIELD(HandsTab), FIELD(FeetTab), FIELD(NextItemBg), FIELD(PreviousItemBg),
        FIELD(NextItemArrow), FIELD(PreviousItemArrow), FIELD(ItemBgAlphaAvailable),
        FIELD(ItemBgAlphaNotAvailable), METHOD(ToggleHelmet), METHOD(ToggleShirt), METHOD(TogglePants),
        METHOD(ToggleBack), METHOD(ToggleHands), METHOD(ToggleFeet), METHOD(OnNextRowPressed),
        METHOD(OnPreviousRowPressed), METHOD(OnEquipPressed), METHOD(OnBuyItemPressed), METHOD(OnItemBought),
        METHOD(OnSwapGenderPressed), METHOD(BackToPreviouslySelectedUI), METHOD(RewardedAdAccepted));
