/*
 * Shows the details of one item and picks which buttons and labels go with it. SetItemInfo packs
 * its arguments into a Fill and either applies it at once or leaves it to a routine, which waits
 * until a box already on view has played its hide animation. ApplyFill then chooses one Layout and
 * sets each widget from it. Button presses are passed on to CustomizePlayerUI, which does the
 * equipping and buying, while the box only changes its own widgets.
 */
#include "menus/customisation/item_info_box_ui.h"

#include <utility>

#include "core/hooks/ad_hooks.h"
#include "core/progress/item_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/customisation/customize_player_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/animator_calls.h"

namespace {

using widgets::SetText;
using widgets::Show;
using widgets::ShowWithParent;

// The rarity's numeric value is the index. A table too short for it gives white: with three
// colours, value 3 falls outside.
engine::Color ColorOf(const std::vector<engine::Color>& table, ItemRarity rarity) {
    const auto i = static_cast<std::size_t>(rarity);
    return i < table.size() ? table[i] : engine::Color::white();
}

}  // namespace

void ItemInfoBoxUI::SetItemInfo(const std::string& name, std::shared_ptr<engine::Sprite> sprite, bool isOwned,
                                int price, PurchaseResourceTypes resourceType, bool isEquipped,
                                std::vector<int> itemRequirements, bool wasActive, ItemRarity rarity,
                                const SingleItemData& data) {
    // The values are gathered into an object of their own because the routine below may use them
    // after this call has returned.
    Fill fill{name,       std::move(sprite),           isOwned, price, resourceType,
              isEquipped, std::move(itemRequirements), rarity,  data};
    // While the screen is still coming up the box cannot run its routines: it is filled at once.
    if (!gameObject().activeInHierarchy()) {
        waiting = false;
        ApplyFill(fill);
        return;
    }
    // A box already on view hides first and gets its new contents while out of sight, so the old
    // item's details do not change before the player's eyes.
    if (wasActive) {
        AnimatorCalls::Trigger(OwnAnimator.Get(), "Hide");
        // Has to be set before FillWhenShown is started below, as that routine fills the box
        // straight away when it finds waiting false.
        waiting = true;
        // A second click during the pause stops the earlier routine and starts the 0.2 seconds
        // afresh.
        if (ReAppearNumerator) StopRoutine(ReAppearNumerator);
        ReAppearNumerator = StartRoutine(ReAppear());
    } else {
        AnimatorCalls::Trigger(OwnAnimator.Get(), "Appear");
        waiting = false;
    }
    // Only the newest fill may remain; an older one still waiting would otherwise write its item
    // into the box as well.
    if (UpdateItemInfoBoxIenumerator) StopRoutine(UpdateItemInfoBoxIenumerator);
    UpdateItemInfoBoxIenumerator = StartRoutine(FillWhenShown(std::move(fill)));
}

engine::Routine ItemInfoBoxUI::ReAppear() {
    co_await WaitSeconds(0.2f);
    AnimatorCalls::Trigger(OwnAnimator.Get(), "Appear");
    // Releases FillWhenShown, so the new contents go in as the box begins to appear.
    waiting = false;
}

engine::Routine ItemInfoBoxUI::FillWhenShown(Fill fill) {
    // Checked once per frame. A box that was not on view has waiting false and is filled without
    // any delay.
    while (waiting)
        co_await WaitEndOfFrame();
    ApplyFill(fill);
}

void ItemInfoBoxUI::ApplyFill(const Fill& f) {
    SetText(NameText, f.name);
    if (engine::Image* image = ItemImage.Get()) image->sprite = f.sprite;
    // Comes first because it also stores itemUnlockRequirement, which the lock check and the
    // locked text below rely on.
    const int required = GetRequirementForItem(f.itemRequirements);
    // True as well for items without an advertisement, so below it counts only together with
    // AdUnlockable.
    const bool adReady =
        !f.data.AdUnlockable || AdHooks::Current().IsRewardedAdAvailable(RewardedAdPlacement::UnlockItem);
    const MainMenuUI* menu = MainMenuUI::Instance();
    const bool progress = menu != nullptr && menu->LevelProgressUnlocks().IsItemUnlockedByLevelProgress(
                                                 f.data.EquipmentSlot(), f.data.ItemId);
    // The order sets the priority: a ready advertisement beats a level progress reward, and both
    // beat the lock. An unowned item needing level 12 shows the advertisement while one is ready;
    // without one, and if it is no progress reward, a player below that level sees "Requires level
    // 12". Owned items always end up as Available.
    if (!f.isOwned && f.data.AdUnlockable && adReady) {
        layout_ = Layout::Advertisement;
    } else if (!f.isOwned && progress) {
        layout_ = Layout::LevelProgressReward;
    } else if (f.isOwned || !IsItemLockedForPlayer(required)) {
        layout_ = Layout::Available;
    } else {
        layout_ = Layout::Locked;
    }
    const bool available = layout_ == Layout::Available;
    // At most one of these three shows: the label for a worn item, the equip button for one owned
    // but not worn, the buy button for one not owned. The buy button also serves the advertisement
    // layout, with "Watch Ad" in place of the price.
    ShowWithParent(EquippedText, available && f.isEquipped);
    Show(EquipItemButton, available && f.isOwned && !f.isEquipped);
    Show(BuyItemButton, layout_ == Layout::Advertisement || (available && !f.isOwned && !f.isEquipped));
    ShowWithParent(RequiresLevelText, layout_ == Layout::LevelProgressReward || layout_ == Layout::Locked);
    // Both layouts share this one label, so each has to write its own text over what the last item
    // left there.
    if (layout_ == Layout::LevelProgressReward) SetText(RequiresLevelText, "Reward");
    if (layout_ == Layout::Locked)
        SetText(RequiresLevelText, GetItemLockedString(required, itemUnlockRequirement));
    SetText(PriceText, layout_ == Layout::Advertisement ? "Watch Ad" : std::to_string(f.price));

    // Grey marks points already earned with an owned item, green those still to be gained.
    if (engine::Text* points = CollectorPoints.Get())
        points->color =
            f.isOwned ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    Show(UpArrows, !f.isOwned);
    // Without the manager the colours and points stay as they were, while the rest of the box is
    // still filled.
    if (const ItemDataManager* items = ItemDataManager::Instance()) {
        if (engine::Image* frame = FrameImage.Get())
            frame->color = ColorOf(items->RarityColorsFrame, f.rarity);
        if (engine::Text* name = NameText.Get()) name->color = ColorOf(items->RarityColors, f.rarity);
        const int points = items->ItemDataAllSO.GetCollectorPointsForRarity(f.rarity);
        SetText(CollectorPoints, "+" + std::to_string(points) + " COOL");
        // The label is switched on as well as off here, so an item worth points brings it back
        // after one worth none.
        if (engine::Text* t = CollectorPoints.Get()) t->gameObject().SetActive(points >= 1);
    }
    SetText(RarityText, RarityName(f.rarity));
    Show(PriceBox, !f.isOwned);
    // The coin and gem icons give way to the advertisement look, so a price icon never stands
    // beside "Watch Ad".
    const bool adLook = f.data.AdUnlockable && adReady;
    Show(CoinImage, f.resourceType == PurchaseResourceTypes::Coins && !adLook);
    Show(GemImage, f.resourceType == PurchaseResourceTypes::Gems && !adLook);
    Show(WatchAdButtonGO, adLook);
}

void ItemInfoBoxUI::OnEquipPressed() {
    // The member has the same name as its class, so the type needs the leading :: to be found.
    if (::CustomizePlayerUI* rider = CustomizePlayerUI.Get()) rider->OnEquipPressed();
    // The widgets are set directly, without another ApplyFill, so the box shows the item as worn
    // at once.
    Show(BuyItemButton, false);
    Show(EquipItemButton, false);
    ShowWithParent(EquippedText, true);
}

void ItemInfoBoxUI::OnBuyPressed() {
    // The box stays as it is here, since the player still has to confirm; OnItemBought updates it
    // afterwards.
    if (::CustomizePlayerUI* rider = CustomizePlayerUI.Get()) rider->OnBuyItemPressed();
}

// Puts a newly bought item on the rider straight away. The item must already be in the inventory
// when this is called, because CustomizePlayerUI::OnEquipPressed ignores items that are not owned.
void ItemInfoBoxUI::OnItemBought() {
    Show(BuyItemButton, false);
    Show(EquipItemButton, true);
    Show(PriceBox, false);
    OnEquipPressed();
    // Refilled after equipping, so the grid highlights the new item as worn and sorts it among the
    // owned ones. This also returns the grid to its first page.
    if (::CustomizePlayerUI* rider = CustomizePlayerUI.Get()) rider->ResetPageAndRefill();
}

// Besides returning the amount, this stores the requirement's type in itemUnlockRequirement. An
// item without a requirement gives 0.
int ItemInfoBoxUI::GetRequirementForItem(const std::vector<int>& requirements) {
    itemUnlockRequirement = RequirementTypeOf(requirements);
    return itemUnlockRequirement == ItemUnlockRequirementType::NoRequirement
               ? 0
               : RequirementAmountOf(requirements);
}

bool ItemInfoBoxUI::IsItemLockedForPlayer(int required) const {
    const ItemDataManager* items = ItemDataManager::Instance();
    // With no manager to ask, the item counts as unlocked.
    return items != nullptr && items->IsItemLockedForPlayer(required, itemUnlockRequirement);
}

std::string ItemInfoBoxUI::GetItemLockedString(int required, ItemUnlockRequirementType type) const {
    const std::string n = std::to_string(required);
    switch (type) {
        case ItemUnlockRequirementType::ExperienceLevel:
            return "Requires level " + n;
        case ItemUnlockRequirementType::HiddenCollectibles:
            return "Requires " + n + " secret collectibles collected";
        case ItemUnlockRequirementType::LevelCompleted:
            return "Complete level " + n + " to unlock";
        case ItemUnlockRequirementType::TotalStars:
            // The lock's own rule is the total of stars, so the text names it.
            return "Requires " + n + " stars";
        // An unsupported type is logged and gets the level wording, so the label is never left
        // empty.
        default:
            engine::Log::Error("item has requirement type that is not supported " +
                               RequirementTypeName(type) + " with int " + n);
            return "Requires level " + n;
    }
}

REFLECT(ItemInfoBoxUI, FIELD(NameText), FIELD(PriceText), FIELD(EquippedText), FIELD(RequiresLevelText),
        FIELD(CollectorPoints), FIELD(RarityText), FIELD(ItemImage), FIELD(FrameImage),
        FIELD(CustomizePlayerUI), FIELD(OwnAnimator), FIELD(EquipItemButton), FIELD(BuyItemButton),
        FIELD(GemImage), FIELD(WatchAdButtonGO), FIELD(CoinImage), FIELD(PriceBox), FIELD(UpArrows),
        METHOD(OnEquipPressed), METHOD(OnBuyPressed), METHOD(OnItemBought));
