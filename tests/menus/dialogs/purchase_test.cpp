// The purchase commands through the menu's confirmation dialog, and the shop's exchanges and ticket packs.
#include <memory>
#include <string>

#include "engine/ui/image.h"
#include "menus/dialogs/confirmable.h"
#include "menus/dialogs/confirmation_window_ui.h"
#include "menus/mainmenu/menu_widgets.h"
#include "menus/shop/shop_ui.h"
#include "menus/shop/single_shop_item.h"
#include "tests/menus/garage_fixture.h"

namespace {

// Colors are compared exactly, so these two must equal the tints of an unaffordable and an
// affordable price.
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kWhite = engine::Color::white();

// Each test starts from 1000 coins and 20 gems, and the expected balances below are worked out
// from these amounts.
class PurchaseTest : public GarageFixture {
protected:
    void SetUp() override { OpenGarage(12, 1000, 20); }

    ConfirmationWindowUI& Dialog() { return *menu->confirmationWindow.Get(); }
    bool DialogOpen() { return Dialog().gameObject().activeSelf(); }
    // The command goes through the menu's own toggle, and one frame runs so that labels and
    // counter are checked after an update.
    void Open(std::shared_ptr<Confirmable> command, bool showConfirm = true) {
        menu->ToggleConfirmWindow(std::move(command), showConfirm);
        Frames(1);
    }
    bool Flashing() { return menu->resourcesUI->IsFlashing(); }
    // Waits the counter's own flash duration plus a 0.1 second margin, so that a later Flashing()
    // can only report a new flash.
    void WaitFlashOut() { Seconds(menu->resourcesUI->NoResourceDuration + 0.1f); }
};

TEST_F(PurchaseTest, TheDialogShowsPriceCurrencyAndAffordability) {
    struct Case {
        const char* what;
        int price;
        PurchaseResourceTypes resource;
        bool showConfirm;
        const char* priceLabel;
        engine::Color labelColor;
        bool flashes;
        const char* declineLabel;
    };
    // The balance is 1000 coins and 20 gems, so 600 coins can be paid while 21 gems miss by one
    // and turn the price red. A price of 0 reads "Watch" instead of a number. Without showConfirm
    // the yes button is hidden and the decline button reads "Close", but the price label is still
    // filled in.
    const Case cases[] = {
        {"advertisement offer", 0, PurchaseResourceTypes::Coins, true, "Watch", kWhite, false, "No"},
        {"affordable coins", 600, PurchaseResourceTypes::Coins, true, "600", kWhite, false, "No"},
        {"unaffordable gems", 21, PurchaseResourceTypes::Gems, true, "21", kRed, true, "No"},
        {"locked offer", 0, PurchaseResourceTypes::Coins, false, "Watch", kWhite, false, "Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gem case starts a flash, which would otherwise still be running when the locked
        // offer expects none.
        WaitFlashOut();
        auto command = std::make_shared<CallBackConfirmable>();
        command->price = c.price;
        command->usedResource = c.resource;
        // With this set the price label takes the place of the plain yes label, which is why
        // ConfirmationYesLabel must be off.
        command->UseResourceButton = true;
        Open(command, c.showConfirm);
        EXPECT_TRUE(DialogOpen());
        EXPECT_EQ(TextOf("ConfirmationYesPrice"), c.priceLabel);
        EXPECT_EQ(ColorOf("ConfirmationYesPrice"), c.labelColor);
        EXPECT_FALSE(On("ConfirmationYesLabel"));
        EXPECT_EQ(Flashing(), c.flashes);
        EXPECT_EQ(TextOf("ConfirmationNoLabel"), c.declineLabel);
        EXPECT_EQ(On("ConfirmationYes"), c.showConfirm);
        // Declining closes the dialog, so the next case opens it from the same closed state.
        Click("ConfirmationNo");
        EXPECT_FALSE(DialogOpen());
    }
}

TEST_F(PurchaseTest, AnAdvertisementOfferRunsItsCallbackWithoutTouchingABalance) {
    int ran = 0;
    auto offer = std::make_shared<CallBackConfirmable>();
    offer->UseResourceButton = true;
    // The callback is the only effect expected of this command: it must run exactly once and leave
    // both balances at their starting amounts.
    offer->callBack = [&] { ++ran; };
    Open(offer);
    Click("ConfirmationYes");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(store->Coins(), 1000);
    EXPECT_EQ(store->Gems(), 20);
    EXPECT_FALSE(DialogOpen());
}

TEST_F(PurchaseTest, AnItemIsGrantedThenPaidAndAFailedPurchaseKeepsTheDialogOpen) {
    auto buy = std::make_shared<ItemConfirmable>();
    buy->CreateConfirmable(500, PurchaseResourceTypes::Coins, 1, ItemEquipmentSlot::Torso, "Buy?", "");
    buy->UseResourceButton = true;
    Open(buy);
    Click("ConfirmationYes");
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(1, ItemEquipmentSlot::Torso));
    EXPECT_EQ(store->Coins(), 500);
    EXPECT_FALSE(DialogOpen());
    // The purchase is announced in the FreeTicketWindow object, with the item's name in its
    // description. It is dismissed below so that the second purchase starts without it.
    EXPECT_TRUE(On("FreeTicketWindow"));
    EXPECT_EQ(TextOf("RewardDescription"), "You got Leather Jacket");
    Click("RewardMiddleOk");

    // The balance ran short between opening and yes: nothing is granted, the counter flashes once more and
    // the dialog stays.
    auto second = std::make_shared<ItemConfirmable>();
    second->CreateConfirmable(500, PurchaseResourceTypes::Coins, 2, ItemEquipmentSlot::Torso, "Buy?", "");
    second->UseResourceButton = true;
    // The first purchase left 500 coins, exactly the price, so this dialog opens as affordable.
    // Only the drop to 100 makes the later yes fail.
    Open(second);
    store->SetCoins(100);
    // Lets any earlier flash end, so the one checked after the click comes from the refused
    // purchase.
    WaitFlashOut();
    Click("ConfirmationYes");
    EXPECT_FALSE(items->DoesPlayerOwnTheItem(2, ItemEquipmentSlot::Torso));
    EXPECT_EQ(store->Coins(), 100);
    EXPECT_TRUE(DialogOpen());
    EXPECT_TRUE(Flashing());
}

// ConfirmPurchase is called directly here, without the dialog, so the table checks only the return
// value and the balances of each command.
TEST_F(PurchaseTest, BalancesFollowTheRulesOfEachCommand) {
    struct Case {
        const char* what;
        // A factory rather than a finished command, so each case builds its own after the balances
        // have been reset.
        std::function<std::shared_ptr<Confirmable>()> make;
        bool bought;
        int coins, gems;  // after yes, from 1000 coins and 20 gems
    };
    const auto exchange = [](int price, PurchaseResourceTypes paid, int rate) {
        // Captures by value because price, paid and rate are gone by the time the returned factory
        // is called.
        return [=] {
            auto c = std::make_shared<ResourceExchangeConfirmable>();
            c->price = price;
            c->usedResource = paid;
            c->exchangeRate = rate;
            return std::shared_ptr<Confirmable>(c);
        };
    };
    const auto item = [](int price, int id) {
        return [=] {
            auto c = std::make_shared<ItemConfirmable>();
            c->CreateConfirmable(price, PurchaseResourceTypes::Coins, id, ItemEquipmentSlot::Feet, "", "");
            return std::shared_ptr<Confirmable>(c);
        };
    };
    // The rate is coins per gem. 5 gems at 100 give 500 coins, so 1000 becomes 1500. 250 coins buy
    // 250 / 100 = 2 whole gems and only 200 are charged, leaving 800. 99 coins would buy 0 gems,
    // so nothing is taken. A rate of 0 and a price of -1 are refused as well, while a price equal
    // to the balance is accepted and leaves 0.
    const Case cases[] = {
        {"5 gems at 100", exchange(5, PurchaseResourceTypes::Gems, 100), true, 1500, 15},
        {"250 coins buy 2 whole gems", exchange(250, PurchaseResourceTypes::Coins, 100), true, 800, 22},
        {"99 coins buy no gem", exchange(99, PurchaseResourceTypes::Coins, 100), false, 1000, 20},
        {"rate 0 refused", exchange(5, PurchaseResourceTypes::Gems, 0), false, 1000, 20},
        {"more gems than owned", exchange(21, PurchaseResourceTypes::Gems, 100), false, 1000, 20},
        {"no price", item(-1, 1), false, 1000, 20},
        {"the whole balance", item(1000, 2), true, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets what the previous case spent or gained, so the expected amounts do not depend on
        // the order of the table.
        store->SetCoins(1000);
        store->SetGems(20);
        EXPECT_EQ(c.make()->ConfirmPurchase(), c.bought);
        EXPECT_EQ(store->Coins(), c.coins);
        EXPECT_EQ(store->Gems(), c.gems);
    }
    // The table sees only balances, so ownership is checked here: the refused item was not granted
    // and the paid one was.
    EXPECT_FALSE(items->DoesPlayerOwnTheItem(1, ItemEquipmentSlot::Feet));
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(2, ItemEquipmentSlot::Feet));
}

TEST_F(PurchaseTest, TicketPacksCostTheirSizeInTicketsAndExchangesShowWhatTheyGive) {
    menu->OpenShopUI();
    Frames(2);
    const ShopUI& shop = *menu->ShopUI.Get();
    // A ticket costs 200 coins, so the packs of 1, 3 and 5 cost 200, 600 and 1000.
    const int sizes[] = {1, 3, 5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SingleShopItem& slot = *shop.TicketItems[static_cast<std::size_t>(i)].Get();
        EXPECT_EQ(slot.ownCreatedConfirmable->price, 200 * sizes[i]);
        EXPECT_EQ(TextOf(("ShopTickets" + std::to_string(i) + "Price").c_str()),
                  std::to_string(200 * sizes[i]));
        // A slot shows its pack size by the number of active images in its list, so inactive ones
        // must not be counted.
        int icons = 0;
        for (const auto& image : slot.ListOfMultipliedResources)
            icons += image->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(icons, sizes[i]);
    }
    EXPECT_EQ(TextOf("ShopExchange1Got"), "1000");  // 10 gems at 100

    // 1000 coins: the pack of 5 is red; the pack of 3 is bought through the dialog.
    EXPECT_EQ(ColorOf("ShopTickets2Price"), kWhite);
    Click("ShopTickets1");
    EXPECT_TRUE(DialogOpen());
    Click("ConfirmationYes");
    EXPECT_EQ(store->TournamentTickets(), 3);
    EXPECT_EQ(store->Coins(), 400);
    // The pack of 5 costs 1000, which the starting balance covered exactly. After 600 were spent
    // the remaining 400 no longer do, and the shop must recolor the price without being reopened.
    EXPECT_EQ(ColorOf("ShopTickets2Price"), kRed);

    WaitFlashOut();
    Click("ShopTickets2");
    // A pack that cannot be paid never reaches the dialog: the click is counted as a failed
    // purchase, the counter flashes and the tickets stay at 3.
    EXPECT_FALSE(DialogOpen());
    EXPECT_TRUE(Flashing());
    EXPECT_EQ(shop.TicketItems[2]->FailedPurchases(), 1);
    EXPECT_EQ(store->TournamentTickets(), 3);

    // Without a store the gem packs stay covered.
    EXPECT_TRUE(On("ShopGemBlocker"));
    EXPECT_FALSE(shop.isIAPsInitilized);
}

}  // namespace
