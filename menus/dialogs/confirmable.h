#pragma once

#include <functional>
#include <string>

#include "core/catalogues/bike.h"
#include "core/catalogues/item_catalogue.h"

// A question the menus put to the player before spending currency or starting a rewarded advertisement,
// shown by the confirmation window. The asker fills it in; on yes the window runs ConfirmPurchase() or,
// when a callBack is set, ConfirmPurchase(callBack). The command itself tests the balance, grants what
// was bought, deducts the price and refreshes the menu's counters.
//
// A price below 0 means not for sale: such a command can never be bought (and nothing flashes). Deducting
// takes at most the balance and never adds, so a balance never goes below 0.
class Confirmable {
public:
    virtual ~Confirmable() = default;

    int price = 0;  // 0 or less shows the advertisement look on a resource button
    PurchaseResourceTypes usedResource = PurchaseResourceTypes::Coins;
    int id = 0;                                        // item purchases
    ItemEquipmentSlot slot = ItemEquipmentSlot::Head;  // item purchases
    std::string headerText;
    std::string descriptionText;
    std::function<void()> callBack;         // run on yes through ConfirmPurchase(callBack)
    std::function<void()> declineCallBack;  // run on no
    bool UseSprite = false;                 // show UsedSprite instead of the body text
    bool UseResourceButton = false;         // the yes button shows the price and its currency
    bool UseResourceButtonForDecline = false;
    std::string UsedSprite;  // content path of a picture; empty for none

    // Yes without a callback. False when nothing was bought.
    virtual bool ConfirmPurchase();
    // Yes with a callback. The base deducts the price without a test and does not run the callback.
    virtual bool ConfirmPurchase(const std::function<void()>& callBack);

    // The balance covers the price; otherwise the menu's counter of the currency flashes (when the price
    // is for sale at all).
    bool CanPurchase() const;
    void CreateConfirmableText(std::string title, std::string description);
    void SetImageAndBreadText(std::string usedSprite, bool useSpriteImage, bool useResourceButton);
    void CreateConfirmable(int itemPrice, PurchaseResourceTypes resourceType, int itemId,
                           ItemEquipmentSlot itemSlot, std::string title, std::string description);

    // The save store's balance of a currency; 0 without a store.
    static int Balance(PurchaseResourceTypes resource);

protected:
    // Takes amount (at most the balance) from the currency and refreshes the counters.
    static void Pay(PurchaseResourceTypes resource, int amount);
    static void Add(PurchaseResourceTypes resource, int amount);
};

// Buys a rider item: the item is added to the inventory, then the price is deducted.
class ItemConfirmable : public Confirmable {
public:
    bool ConfirmPurchase() override;
    using Confirmable::ConfirmPurchase;
};

// Buys a bike with gems and equips it.
class BikeConfirmable : public Confirmable {
public:
    ::Bike bike = ::Bike::Null;
    bool ConfirmPurchase() override;
    using Confirmable::ConfirmPurchase;
};

// Exchanges one currency for the other: gems buy price x exchangeRate coins; coins buy whole gems at
// exchangeRate coins each, and only the coins of those whole gems are charged. A rate of 0 or less is
// refused (nothing is bought).
class ResourceExchangeConfirmable : public Confirmable {
public:
    int exchangeRate = 100;
    bool ConfirmPurchase() override;
    using Confirmable::ConfirmPurchase;
};

// A plain question (an advertisement offer, quitting a tournament) whose yes runs its callback; with
// shouldUseCanPurchase the price is tested and deducted first, and nothing runs when it cannot be paid.
class CallBackConfirmable : public Confirmable {
public:
    bool shouldUseCanPurchase = false;
    bool ConfirmPurchase(const std::function<void()>& callBack) override;
    using Confirmable::ConfirmPurchase;
};
