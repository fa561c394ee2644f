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
void BuyGems(int gems);
bool AreAdsRemoved();
// The store's answers to a purchase; nothing is ever raised without a store.
engine::ScopedSubscription OnPurchasingCompleted(std::function<void()> handler);
engine::ScopedSubscription OnPurchasingFailed(std::function<void()> handler);

}  // namespace ShopStore
