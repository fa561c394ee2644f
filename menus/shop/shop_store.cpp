#include "menus/shop/shop_store.h"

// The game has no purchase manager yet: no store is ready and nothing is sold.
namespace ShopStore {

bool IsInitialized() {
    return false;
}

std::vector<GemPack> GemPacks() {
    return {};
}

void BuyGems(int /*gems*/) {}

bool AreAdsRemoved() {
    return false;
}

engine::ScopedSubscription OnPurchasingCompleted(std::function<void()> /*handler*/) {
    return {};
}

engine::ScopedSubscription OnPurchasingFailed(std::function<void()> /*handler*/) {
    return {};
}

}  // namespace ShopStore
