/*
 * Carries out the menus' purchases against the balances in LocalDataManager. Balance, Pay, Add and
 * CanPurchase hold the currency handling, and the derived commands build their own ConfirmPurchase
 * on them. Item and bike purchases test the balance and look up the goods before they change
 * anything, then grant them and pay last through the base class. A false result means that nothing
 * was granted or deducted.
 */
#include "menus/dialogs/confirmable.h"

#include <algorithm>
#include <utility>

#include "core/progress/bike_data_manager.h"
#include "core/progress/item_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/base/log.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/firebase_analytics.h"

// Any currency other than Gems is read as coins; Pay and Add split the same way.
int Confirmable::Balance(PurchaseResourceTypes resource) {
    const LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) return 0;
    return resource == PurchaseResourceTypes::Gems ? store->Gems() : store->Coins();
}

void Confirmable::Pay(PurchaseResourceTypes resource, int amount) {
    LocalDataManager* store = LocalDataManager::Instance();
    if (store != nullptr && amount > 0) {
        // A balance of 30 and an amount of 50 leave 0, not -20.
        const int left = std::max(0, Balance(resource) - amount);
        if (resource == PurchaseResourceTypes::Gems) {
            store->SetGems(left);
        } else {
            store->SetCoins(left);
        }
    }
    // Runs even when nothing was deducted, so the counters also show what an earlier Add stored.
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->UpdateResourcesUI();
}

// Does not refresh the counters, so a caller follows it with Pay, which does.
void Confirmable::Add(PurchaseResourceTypes resource, int amount) {
    LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr || amount <= 0) return;
    if (resource == PurchaseResourceTypes::Gems) {
        store->SetGems(store->Gems() + amount);
    } else {
        store->SetCoins(store->Coins() + amount);
    }
}

bool Confirmable::CanPurchase() const {
    // A negative price would pass the balance test below, so it has to be turned away first. A
    // price of 0 passes with any balance.
    if (price < 0) return false;
    if (Balance(usedResource) >= price) return true;
    // The test has a visible effect: each failed call flashes the counter, even one made only to
    // choose a colour.
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->NotEnoughResourceFlash(usedResource);
    return false;
}

void Confirmable::CreateConfirmableText(std::string title, std::string description) {
    headerText = std::move(title);
    descriptionText = std::move(description);
}

void Confirmable::SetImageAndBreadText(std::string usedSprite, bool useSpriteImage, bool useResourceButton) {
    UsedSprite = std::move(usedSprite);
    UseSprite = useSpriteImage;
    UseResourceButton = useResourceButton;
}

void Confirmable::CreateConfirmable(int itemPrice, PurchaseResourceTypes resourceType, int itemId,
                                    ItemEquipmentSlot itemSlot, std::string title, std::string description) {
    price = itemPrice;
    usedResource = resourceType;
    id = itemId;
    slot = itemSlot;
    CreateConfirmableText(std::move(title), std::move(description));
}

// Only takes the price. Granting something is left to the derived commands, which call this
// version by its qualified name.
bool Confirmable::ConfirmPurchase() {
    if (!CanPurchase()) return false;
    Pay(usedResource, price);
    return true;
}

bool Confirmable::ConfirmPurchase(const std::function<void()>& /*callBack*/) {
    Pay(usedResource, price);
    return true;
}

bool ItemConfirmable::ConfirmPurchase() {
    if (!CanPurchase()) return false;
    ItemDataManager* items = ItemDataManager::Instance();
    const SingleItemData* item = items != nullptr ? items->GetItemDataWithIdForSlot(id, slot) : nullptr;
    if (item == nullptr) {
        engine::Log::Error("No item " + std::to_string(id) + " in slot " + SlotName(slot) + " to buy");
        return false;
    }
    // A copy, so the name and picture used below do not depend on what adding the item does to the
    // manager's data.
    const SingleItemData bought = *item;
    items->OnItemAddedToInventory(id, slot);
    FirebaseAnalytics::SetCustomizeItemPurchased(bought.ItemName);
    if (MainMenuUI* menu = MainMenuUI::Instance()) {
        menu->UpdateCustomizeUIOnItemBought();
        menu->OpenRewardScreenWithState(MainMenuUI::RewardedState::ItemPurchased, bought.ItemSprite,
                                        "You got " + bought.ItemName);
    }
    // The qualified name selects the base version instead of calling this one again. It tests the
    // balance once more, deducts the price and refreshes the counters.
    Confirmable::ConfirmPurchase();
    return true;
}

bool BikeConfirmable::ConfirmPurchase() {
    if (!CanPurchase()) return false;
    BikeDataManager* bikes = BikeDataManager::Instance();
    const BikeDataSO* data = bikes != nullptr ? bikes->GetBikeDataForBike(bike) : nullptr;
    if (data == nullptr) {
        engine::Log::Error("No bike " + std::string(BikeName(bike)) + " to buy");
        return false;
    }
    // Copied before the purchase changes the manager, as the reward screen needs the picture and
    // name afterwards.
    const BikeDataSO bought = *data;
    bikes->PurchaseBike(bike, true);
    MainMenuUI* menu = MainMenuUI::Instance();
    if (BikeCustomizationUI* garage = menu != nullptr ? menu->CustomizeBikeUI.Get() : nullptr)
        garage->UpdatePurchaseText();
    FirebaseAnalytics::SetBikePurchased(std::string(BikeName(bike)));
    if (menu != nullptr)
        menu->OpenRewardScreenWithState(MainMenuUI::RewardedState::BikePurchased, bought.BikeSprite,
                                        "You got " + bought.Name);
    Confirmable::ConfirmPurchase();
    return true;
}

bool ResourceExchangeConfirmable::ConfirmPurchase() {
    // Comes before the balance test, so a refused rate flashes no counter, and the division below
    // never meets a zero.
    if (exchangeRate <= 0) {
        engine::Log::Error("An exchange rate of " + std::to_string(exchangeRate) + " is refused");
        return false;
    }
    if (!CanPurchase()) return false;
    // A price of 5 gems at a rate of 100 adds 500 coins and takes 5 gems. Add goes first because
    // Pay refreshes the counters.
    if (usedResource == PurchaseResourceTypes::Gems) {
        Add(PurchaseResourceTypes::Coins, price * exchangeRate);
        Pay(PurchaseResourceTypes::Gems, price);
        return true;
    }
    // Only whole gems are sold: the remainder of the coins stays with the player.
    const int gems = price / exchangeRate;
    // At a rate of 100, a price of 250 gives 2 gems for 200 coins, while a price of 99 gives 0
    // gems and buys nothing.
    if (gems <= 0) return false;
    Add(PurchaseResourceTypes::Gems, gems);
    Pay(PurchaseResourceTypes::Coins, gems * exchangeRate);
    return true;
}

// The base version called here both tests and deducts, so its false stops the callback. When
// shouldUseCanPurchase is off, the price is ignored. An empty function still counts as success.
bool CallBackConfirmable::ConfirmPurchase(const std::function<void()>& run) {
    if (shouldUseCanPurchase && !Confirmable::ConfirmPurchase()) return false;
    if (run) run();
    return true;
}
