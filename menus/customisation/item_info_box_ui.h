#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/catalogues/item_catalogue.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
}  // namespace engine
class CustomizePlayerUI;

// The rider screen's panel for the clicked item: name and picture in its rarity's colours, collector
// points, price with its currency or advertisement icon, and one of four layouts (advertisement offer,
// level-progress reward, available to equip or buy, locked with its requirement). A click while the box is
// open hides it, waits 0.2 s, fills it with the last clicked item and shows it again.
class ItemInfoBoxUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // The layout a fill chose, in the order they are tested.
    enum class Layout { Advertisement, LevelProgressReward, Available, Locked };

    engine::Ref<engine::Text> NameText, PriceText, EquippedText, RequiresLevelText, CollectorPoints,
        RarityText;
    engine::Ref<engine::Image> ItemImage, FrameImage;
    engine::Ref<::CustomizePlayerUI> CustomizePlayerUI;
    engine::Ref<engine::Animator> OwnAnimator;  // "Appear", "Hide"
    engine::Ref<engine::SceneObject> EquipItemButton, BuyItemButton, GemImage, WatchAdButtonGO, CoinImage,
        PriceBox, UpArrows;

    void SetItemInfo(const std::string& name, std::shared_ptr<engine::Sprite> sprite, bool isOwned, int price,
                     PurchaseResourceTypes resourceType, bool isEquipped, std::vector<int> itemRequirements,
                     bool wasActive, ItemRarity rarity, const SingleItemData& data);
    void OnEquipPressed();
    virtual void OnBuyPressed();
    void OnItemBought();
    int GetRequirementForItem(const std::vector<int>& requirements);
    bool IsItemLockedForPlayer(int required) const;
    std::string GetItemLockedString(int required, ItemUnlockRequirementType type) const;
    void UpdateItemInfoBox() { waiting = false; }

    bool IsWaiting() const { return waiting; }
    Layout CurrentLayout() const { return layout_; }

protected:
    struct Fill {
        std::string name;
        std::shared_ptr<engine::Sprite> sprite;
        bool isOwned = false;
        int price = -1;
        PurchaseResourceTypes resourceType = PurchaseResourceTypes::Coins;
        bool isEquipped = false;
        std::vector<int> itemRequirements;
        ItemRarity rarity = ItemRarity::Default;
        SingleItemData data;
    };
    void ApplyFill(const Fill& fill);

    bool waiting = false;
    ItemUnlockRequirementType itemUnlockRequirement = ItemUnlockRequirementType::NoRequirement;

private:
    engine::Routine ReAppear();
    engine::Routine FillWhenShown(Fill fill);

    engine::RoutineHandle UpdateItemInfoBoxIenumerator{}, ReAppearNumerator{};
    Layout layout_ = Layout::Available;
};
