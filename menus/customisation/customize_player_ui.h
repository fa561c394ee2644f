#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogues/item_catalogue.h"
#include "core/hooks/ad_hooks.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Image;
class Sprite;
}  // namespace engine
class CharacterVisualController;
class ItemInfoBoxUI;
class SingleItemPreviewUI;
class SwitchButton;
class UIViewAnimationEnabler;

// The rider screen: a tab per equipment slot, a grid of the slot's items for the rider's gender (owned
// first) in pages of nine, a preview of the clicked item on the rider and the item info box, from which
// the player equips, buys or unlocks an item with a rewarded advertisement. Leaving the screen puts back
// what the rider really wears.
class CustomizePlayerUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr int kPageSize = 9;

    std::vector<engine::Ref<SingleItemPreviewUI>> SingleItemList;
    engine::Ref<::ItemInfoBoxUI> ItemInfoBox;
    engine::Ref<SwitchButton> GenderSwitchButton;
    engine::Ref<CharacterVisualController> CharacterVisuals;  // the menu's rider when unset
    engine::Ref<UIViewAnimationEnabler> UIAnimationEnabler;
    engine::Ref<engine::Animator> HeadTab, TorsoTab, PantsTab, BackTab, HandsTab, FeetTab;
    engine::Ref<engine::Image> NextItemBg, PreviousItemBg, NextItemArrow, PreviousItemArrow;
    float ItemBgAlphaAvailable = 1.0f;
    float ItemBgAlphaNotAvailable = 0.35f;

    ItemEquipmentSlot currentSlot = ItemEquipmentSlot::Head;
    int startIndex = 0;
    int endIndex = kPageSize - 1;
    bool applicationQuitting = false;
    int latestItemId = -1;
    int latestPrice = -1;
    PurchaseResourceTypes latestResource = PurchaseResourceTypes::Coins;
    std::optional<SingleItemData> latestItemData;
    std::optional<SingleItemData> itemForAd;

    void ToggleHelmet();
    void ToggleShirt();
    void TogglePants();
    void ToggleBack();
    void ToggleHands();
    void ToggleFeet();
    void ChangeSelectedTab(ItemEquipmentSlot slot);
    void OnNextRowPressed();
    void OnPreviousRowPressed();
    bool CanPressRowButton(bool isNext) const;
    void SetSingleItemPreviewSlots(bool shouldHighlight);
    void SetButtonAvailabilityColors(bool isNextAvailable, bool isPreviousAvailable);
    void OnSpecificItemClicked(int id, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                               int price, PurchaseResourceTypes resourceType);
    void DeselectAllItems();
    void OnEquipPressed();
    void OnBuyItemPressed();
    void RewardedAdAccepted();
    void OnRewardedAdWatched(RewardedAdPlacement placement);
    void OnItemBought();
    void OnSwapGenderPressed();
    void BackToPreviouslySelectedUI();
    // Page 0..8 of the open slot, refilled with the worn item highlighted.
    void ResetPageAndRefill();
    int GetLatestItemId() const { return latestItemId; }
    bool IsMale() const;
    CharacterVisualController* Rider() const;
    // The items of the open slot for the rider's gender, in grid order.
    std::vector<SingleItemData> SlotItems() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override { applicationQuitting = true; }

private:
    void OpenTab(ItemEquipmentSlot slot, int cameraState);
    void Page(int step);

    engine::ScopedSubscription rewarded_;
};
