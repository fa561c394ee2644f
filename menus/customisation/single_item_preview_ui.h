#pragma once

#include "core/catalogues/item_catalogue.h"
#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class CustomizePlayerUI;

// One cell of the rider screen's item grid (and the chest screen's item): picture, rarity background,
// owned, selected, lock and new marks. A click previews the item through the rider screen.
class SingleItemPreviewUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Image> ItemImage, FrameImage, SelectedImage, ItemOwned, LockImage, BackGroundImage;
    engine::Ref<engine::Text> ItemName, ItemRequirement, ItemRarity;
    engine::Ref<engine::SceneObject> NotificationIndicator;
    engine::Color lockedColor{0.35f, 0.35f, 0.35f, 1.0f};

    int ownItemId = -1;
    ItemEquipmentSlot ownSlot = ItemEquipmentSlot::Head;
    engine::Ref<::CustomizePlayerUI> CustomizePlayerUI;
    int price = -1;
    PurchaseResourceTypes resourceType = PurchaseResourceTypes::Coins;
    SingleItemData currentSingleItemData;

    void SetItem(const SingleItemData& data, ::CustomizePlayerUI* screen, bool highlightSelected);
    void SetItemImageColor();
    void OnItemClicked();
    void DeselectItem();
    void SetItemAsEmpty();
};
