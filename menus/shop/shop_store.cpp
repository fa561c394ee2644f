/*
 * Forwards the shop's questions and purchases to the purchase and advertisement managers, looking
 * the instance up on each call and keeping no state. Each function has an answer for a missing
 * manager: false, an empty list or an empty subscription.
 */
#include "menus/shop/shop_store.h"

#include "online/ad_manager.h"
#include "online/purchases/iap_manager.h"

// The shop over the purchase manager (the simulated store unless hosted services are set).
namespace ShopStore {

bool IsInitialized() {
    const IapManager* store = IapManager::Instance();
    return store != nullptr && store->IsInitialized();
}

std::vector<GemPack> GemPacks() {
    std::vector<GemPack> packs;
    const IapManager* store = IapManager::Instance();
    // An empty list stands for both no store and a store that is not ready, so callers that need
    // the difference ask IsInitialized.
    if (store == nullptr || !store->IsInitialized()) return packs;
    for (const IapManager::IapData& entry : store->IapInfo())
        packs.push_back({entry.Amount, entry.Name, entry.LocalizedPrice});
    return packs;
}

void BuyGems(int gems, std::function<void(bool granted)> done) {
    IapManager* store = IapManager::Instance();
    // The caller still gets its answer here, before BuyGems returns, so it must be ready for done
    // before calling.
    if (store == nullptr) {
        if (done) done(false);
        return;
    }
    store->Purchase(gems, [done = std::move(done)](IapManager::PurchaseOutcome outcome) {
        // Every outcome other than Granted reaches the caller as false.
        if (done) done(outcome == IapManager::PurchaseOutcome::Granted);
    });
}

bool AreAdsRemoved() {
    const AdManager* ads = AdManager::Instance();
    return ads != nullptr && ads->AreAdsRemoved();
}

engine::ScopedSubscription OnPurchasingCompleted(std::function<void()> handler) {
    IapManager* store = IapManager::Instance();
    return store != nullptr ? store->OnPurchasingCompleted.SubscribeScoped(std::move(handler))
                            : engine::ScopedSubscription();
}

engine::ScopedSubscription OnPurchasingFailed(std::function<void()> handler) {
    IapManager* store = IapManager::Instance();
    return store != nullptr ? store->OnPurchasingFailed.SubscribeScoped(std::move(handler))
                            : engine::ScopedSubscription();
}

}  // namespace ShopStore
