#pragma once

#include <memory>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "menus/dialogs/confirmable.h"

class SingleShopItem;

// The shop: gem packs for real money through the store (covered until the store is ready, an overlay
// while a purchase runs), gem-to-coin exchanges and ticket packs of 1, 3 and 5, both through the
// confirmation dialog.
class ShopUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr int kTicketPackSizes[] = {1, 3, 5};

    std::vector<engine::Ref<SingleShopItem>> IAPShopItems;
    std::vector<engine::Ref<SingleShopItem>> GemCoinConversions;
    std::vector<engine::Ref<SingleShopItem>> TicketItems;
    engine::Ref<engine::SceneObject> PurchaseInProgressScreen;
    engine::Ref<engine::SceneObject> AdsRemoved;
    std::vector<engine::Ref<engine::SceneObject>> IapPurchaseBlocker;
    // The exchange offers, authored with the screen: gem prices and their coins per gem, pairwise.
    std::vector<int> ExchangeGemPrices{5, 10, 50};
    std::vector<int> ExchangeRates{100, 100, 120};
    std::string ExchangeSprite = "sprites/ui/moneybox.png";
    std::vector<std::shared_ptr<ResourceExchangeConfirmable>>
        GemExchangeConfirmables;  // built from the above
    int PriceOfTicket = 200;      // coins
    bool isIAPsInitilized = false;

    void InitializeShopIAPItems();
    void InitializeShopExchangeItems();
    void InitializeTicketPurchases();
    void StartIapPurchaseProcessing();
    void IapPurchaseFailed();
    void IapPurchaseCompleted();
    void RecolorAllExchangePriceTags();
    void OnShopUIClosed();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ScopedSubscription completed_, failed_;
};
