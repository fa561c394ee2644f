/*
 * Shows one shop slot and turns a click on it into a purchase. The setup methods store a gem pack,
 * an exchange or a ticket command and write its texts; OnShopItemClicked then picks the stored
 * data by OwnType. Gem packs go straight to the store, while the other two go to the menu's
 * confirmation window if they can be afforded. Setup must therefore match OwnType, since a slot
 * without its command ignores clicks.
 */
#include "menus/shop/single_shop_item.h"

#include <string>
#include <utility>

#include "core/store/local_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/shop/shop_ui.h"
#include "menus/widgets/animator_calls.h"

namespace {

using widgets::SetText;

}  // namespace

void SingleShopItem::SetItemValues(const ShopStore::GemPack& pack) {
    dataOfSlot = pack;
    SetText(PriceText, pack.LocalizedPrice);
    // An amount of 0 is the offer without gems, so the slot keeps the text it already has.
    if (pack.Amount > 0) SetText(ResourceGotText, std::to_string(pack.Amount));
}

void SingleShopItem::SetItemValues(std::shared_ptr<ResourceExchangeConfirmable> exchange) {
    // A null exchange clears the slot's command but leaves the old texts in place.
    slotConfirmable = std::move(exchange);
    if (slotConfirmable == nullptr) return;
    SetExchangePriceTextColor();
    SetText(PriceText, std::to_string(slotConfirmable->price));
    SetText(ResourceGotText, std::to_string(slotConfirmable->price * slotConfirmable->exchangeRate));
}

void SingleShopItem::SetupTicketConfirmable(int amountOfTickets, int ticketPrice) {
    // Has to come first: the price text and the colour below are read from the command it creates.
    CreateCallBackConfirmable(amountOfTickets, ticketPrice);
    SetText(PriceText, std::to_string(ownCreatedConfirmable->price));
    SetText(ResourceGotText, std::to_string(amountOfTickets));
    for (std::size_t k = 0; k < ListOfMultipliedResources.size(); ++k) {
        // Shows as many icons as tickets, up to the icons available: for 3 tickets, k of 0 to 2
        // are on and k of 3 is off.
        if (engine::Image* icon = ListOfMultipliedResources[k].Get())
            icon->gameObject().SetActive(static_cast<int>(k) + 1 <= amountOfTickets);
    }
    SetTextColorsAccordingToCoinPrice();
}

void SingleShopItem::CreateCallBackConfirmable(int amountOfItemsBought, int ticketPrice) {
    amountOfItems = amountOfItemsBought;
    auto command = std::make_shared<CallBackConfirmable>();
    // The command carries the price of the whole pack, so 3 tickets at 200 make 600 coins.
    command->price = amountOfItemsBought * ticketPrice;
    command->usedResource = PurchaseResourceTypes::Coins;
    command->headerText = "Buy Ticket?";
    command->descriptionText = "Do you want to buy " + std::to_string(amountOfItemsBought) + " for " +
                               std::to_string(command->price) + " coins?";
    command->SetImageAndBreadText(TicketSprite, true, true);
    command->shouldUseCanPurchase = true;
    // The callback reads amountOfItems when it runs, so that field must keep matching the command
    // built last.
    command->callBack = [this] { OnItemBougtCallBack(); };
    ownCreatedConfirmable = std::move(command);
}

void SingleShopItem::SetPriceColor(bool affordable) {
    if (engine::Text* price = PriceText.Get())
        price->color = affordable ? engine::Color::white() : engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
}

void SingleShopItem::SetExchangePriceTextColor() {
    if (slotConfirmable == nullptr) return;
    // A balance equal to the price counts as affordable.
    SetPriceColor(Confirmable::Balance(PurchaseResourceTypes::Gems) >= slotConfirmable->price);
}

void SingleShopItem::SetTextColorsAccordingToCoinPrice() {
    if (ownCreatedConfirmable == nullptr) return;
    SetPriceColor(Confirmable::Balance(PurchaseResourceTypes::Coins) >= ownCreatedConfirmable->price);
}

void SingleShopItem::OnShopItemClicked() {
    std::shared_ptr<Confirmable> command;
    switch (OwnType) {
        case ShopItemType::GemPurchase: {
            // The overlay must go up before BuyGems, which can answer at once; in the other order
            // the answer would hide it first and it would then stay up.
            if (ShopUI* shop = Shop.Get()) shop->StartIapPurchaseProcessing();
            // The overlay goes with the store's answer, whatever it is: a refused purchase raises no event.
            engine::Ref<ShopUI> shop = Shop;
            // The answer may come later, so the lambda holds a reference and looks the shop up
            // again instead of using this slot.
            ShopStore::BuyGems(dataOfSlot.Amount, [shop](bool granted) {
                if (ShopUI* s = shop.Get()) granted ? s->IapPurchaseCompleted() : s->IapPurchaseFailed();
            });
            return;
        }
        case ShopItemType::CoinPurchase:
            command = slotConfirmable;
            break;
        case ShopItemType::TicketPurchase:
            command = ownCreatedConfirmable;
            break;
        default:
            return;
    }
    if (command == nullptr) return;
    // An unaffordable offer opens no window; the click is counted and the slot plays its refusal.
    if (command->CanPurchase()) {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->ToggleConfirmWindow(command, true);
    } else {
        ++failed_;
        AnimatorCalls::Trigger(OwnAnim.Get(), "FailedToPurchase");
    }
}

void SingleShopItem::OnItemBougtCallBack() {
    if (LocalDataManager* store = LocalDataManager::Instance())
        store->SetTournamentTickets(store->TournamentTickets() + amountOfItems);
    // The menu's counters are refreshed after the new ticket count is stored, so they read the new
    // value.
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->UpdateResourcesUI();
}

REFLECT(SingleShopItem, FIELD(OwnType), FIELD(PriceText), FIELD(ResourceGotText), FIELD(OwnAnim),
        FIELD(TicketSprite), FIELD(ListOfMultipliedResources), FIELD(Shop), METHOD(OnShopItemClicked));
