#pragma once

#include <memory>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "menus/dialogs/confirmable.h"
#include "menus/shop/shop_store.h"

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
}  // namespace engine
class ShopUI;

enum class ShopItemType : int { GemPurchase = 0, CoinPurchase = 1, TicketPurchase = 2 };

// One slot of the shop: a gem pack of the store, a gem-to-coin exchange or a ticket pack.
class SingleShopItem : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    ShopItemType OwnType = ShopItemType::GemPurchase;
    engine::Ref<engine::Text> PriceText, ResourceGotText;
    engine::Ref<engine::Animator> OwnAnim;  // "FailedToPurchase"
    std::string TicketSprite = "sprites/ui/ticket.png";
    std::vector<engine::Ref<engine::Image>> ListOfMultipliedResources;
    ShopStore::GemPack dataOfSlot;
    engine::Ref<ShopUI> Shop;
    std::shared_ptr<ResourceExchangeConfirmable> slotConfirmable;
    std::shared_ptr<CallBackConfirmable> ownCreatedConfirmable;
    int amountOfItems = 0;

    void SetItemValues(const ShopStore::GemPack& pack);
    void SetItemValues(std::shared_ptr<ResourceExchangeConfirmable> exchange);
    void SetupTicketConfirmable(int amountOfTickets, int ticketPrice);
    void CreateCallBackConfirmable(int amountOfItemsBought, int ticketPrice);
    void SetExchangePriceTextColor();
    void SetTextColorsAccordingToCoinPrice();
    void OnShopItemClicked();
    void OnItemBougtCallBack();
    void SetShopReference(ShopUI* shop) { Shop = shop; }
    // Plays "FailedToPurchase"; counted for tests and for slots authored without the animation.
    int FailedPurchases() const { return failed_; }

private:
    void SetPriceColor(bool affordable);
    int failed_ = 0;
};
