/*
 * Fills the shop's three groups of slots and keeps their prices and overlays current. Awake covers
 * the gem packs and builds the exchange and ticket offers, which need no store; OnEnable fills the
 * gem packs once the store is ready and listens for its answers until OnDisable. Purchases start
 * in the slots, which call back into StartIapPurchaseProcessing and the completed or failed
 * handler.
 */
#include "menus/shop/shop_ui.h"

#include <string>

#include "core/ui/widget_switches.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/shop/shop_store.h"
#include "menus/shop/single_shop_item.h"

namespace {

using widgets::Show;

}  // namespace

void ShopUI::Awake() {
    if (!isIAPsInitilized) {
        for (const engine::Ref<engine::SceneObject>& blocker : IapPurchaseBlocker)
            Show(blocker, true);
    }
    Show(PurchaseInProgressScreen, false);
    InitializeShopExchangeItems();
    InitializeTicketPurchases();
}

void ShopUI::InitializeShopExchangeItems() {
    GemExchangeConfirmables.clear();
    // Prices and rates are paired by index, so the shorter list sets the number of offers and an
    // unpaired value is ignored.
    const std::size_t offers = std::min(ExchangeGemPrices.size(), ExchangeRates.size());
    for (std::size_t i = 0; i < offers; ++i) {
        auto exchange = std::make_shared<ResourceExchangeConfirmable>();
        exchange->price = ExchangeGemPrices[i];
        exchange->exchangeRate = ExchangeRates[i];
        exchange->usedResource = PurchaseResourceTypes::Gems;
        exchange->headerText = "Exchange Gems?";
        // The rate is coins per gem: 50 gems at a rate of 120 give 6000 coins.
        exchange->descriptionText = "Do you want " +
                                    std::to_string(exchange->price * exchange->exchangeRate) + " coins for " +
                                    std::to_string(exchange->price) + " gems?";
        exchange->SetImageAndBreadText(ExchangeSprite, true, true);
        GemExchangeConfirmables.push_back(std::move(exchange));
    }
    // Offers beyond the last slot stay in GemExchangeConfirmables but are not shown; the first of
    // them logs the error and ends the loop.
    for (std::size_t i = 0; i < GemExchangeConfirmables.size(); ++i) {
        if (i >= GemCoinConversions.size()) {
            engine::Log::Error("There is more exchane possibilities than there are ui items");
            break;
        }
        if (SingleShopItem* slot = GemCoinConversions[i].Get())
            slot->SetItemValues(GemExchangeConfirmables[i]);
    }
}

void ShopUI::InitializeTicketPurchases() {
    // The pack sizes bound the slots: a fourth slot has no pack.
    const std::size_t packs = std::size(kTicketPackSizes);
    // At the default price of 200 the slots cost 200, 600 and 1000 coins for 1, 3 and 5 tickets.
    for (std::size_t i = 0; i < TicketItems.size() && i < packs; ++i) {
        if (SingleShopItem* slot = TicketItems[i].Get())
            slot->SetupTicketConfirmable(kTicketPackSizes[i], PriceOfTicket);
    }
}

void ShopUI::OnEnable() {
    // Tried again on each enable until it succeeds, so a store that becomes ready later is picked
    // up when the shop is next opened.
    if (!isIAPsInitilized && ShopStore::IsInitialized()) InitializeShopIAPItems();
    completed_ = ShopStore::OnPurchasingCompleted([this] { IapPurchaseCompleted(); });
    failed_ = ShopStore::OnPurchasingFailed([this] { IapPurchaseFailed(); });
    Show(AdsRemoved, ShopStore::AreAdsRemoved());
    // Balances may have changed while the shop was hidden, so the affordable colours are worked
    // out again.
    RecolorAllExchangePriceTags();
}

void ShopUI::OnDisable() {
    // The handlers capture this object, so they are held only between OnEnable and OnDisable.
    completed_.Reset();
    failed_.Reset();
}

void ShopUI::InitializeShopIAPItems() {
    if (!ShopStore::IsInitialized()) return;
    const std::vector<ShopStore::GemPack> packs = ShopStore::GemPacks();
    for (std::size_t i = 0; i < packs.size(); ++i) {
        if (i >= IAPShopItems.size()) {
            engine::Log::Error("There is more iaps than there are ui items");
            break;
        }
        if (SingleShopItem* slot = IAPShopItems[i].Get()) {
            slot->SetItemValues(packs[i]);
            slot->SetShopReference(this);
        }
    }
    for (const engine::Ref<engine::SceneObject>& blocker : IapPurchaseBlocker)
        Show(blocker, false);
    // Set once the slots are filled and uncovered; from then on OnEnable skips this method.
    isIAPsInitilized = true;
}

void ShopUI::StartIapPurchaseProcessing() {
    Show(PurchaseInProgressScreen, true);
}

void ShopUI::IapPurchaseFailed() {
    Show(PurchaseInProgressScreen, false);
}

// One purchase can arrive here twice, through the store's event and through the slot's own
// callback. The steps only set visibility and colours, so a repeat gives the same result; anything
// that counts or grants does not belong here.
void ShopUI::IapPurchaseCompleted() {
    Show(PurchaseInProgressScreen, false);
    RecolorAllExchangePriceTags();
    Show(AdsRemoved, true);
}

void ShopUI::RecolorAllExchangePriceTags() {
    for (const engine::Ref<SingleShopItem>& slot : GemCoinConversions) {
        if (SingleShopItem* s = slot.Get()) s->SetExchangePriceTextColor();
    }
    for (const engine::Ref<SingleShopItem>& slot : TicketItems) {
        if (SingleShopItem* s = slot.Get()) s->SetTextColorsAccordingToCoinPrice();
    }
}

void ShopUI::OnShopUIClosed() {
    gameObject().SetActive(false);
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuStateBackToPrevious();
}

REFLECT(ShopUI, FIELD(IAPShopItems), FIELD(GemCoinConversions), FIELD(TicketItems),
        FIELD(PurchaseInProgressScreen), FIELD(AdsRemoved), FIELD(IapPurchaseBlocker),
        FIELD(ExchangeGemPrices), FIELD(ExchangeRates), FIELD(ExchangeSprite), FIELD(PriceOfTicket),
        METHOD(InitializeShopIAPItems), METHOD(OnShopUIClosed), METHOD(RecolorAllExchangePriceTags));
