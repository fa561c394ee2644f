#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/event.h"

// The in-app store as the shop sees it: gem packs with the store's own price texts, a purchase, and the
// store's answers. Without a store nothing is for sale and the gem packs stay covered.
namespace ShopStore {

struct GemPack {
    int Amount = 0;  // gems; 0 is the remove-advertisements offer
    std::string Name;
    std::string LocalizedPrice;
};

bool IsInitialized();
std::vector<GemPack> GemPacks();
// done runs once with the outcome, at once when nothing could be started.
void BuyGems(int gems, std::function<void(bool granted)> done);
bool AreAdsRemoved();
// The store's answers to any purchase (the shop's and the offer pop-up's); none without a store.
engine::ScopedSubscription OnPurchasingCompleted(std::function<void()> handler);
engine::ScopedSubscription OnPurchasingFailed(std::function<void()> handler);

}  // namespace ShopStore
