#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogues/currency.h"
#include "core/catalogues/small_catalogues.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "services/core/main_thread_queue.h"
#include "services/store/simulated_store.h"

// Gem packs sold through the store (the simulated store of services/store, configured by
// "simulated_store.json"). Every product is consumable and grants its catalogue's gems; any purchase
// also marks the player as a buyer (no interstitials, and the cloud save logs in). A grant is saved to
// disk before the store is told the purchase is finished, and every transaction is granted once: one
// delivered again after a crash between the two is only finished. A product the catalogue does not know
// grants nothing and stays unfinished. While it exists it is Instance; a second manager destroys its own
// object.
class IapManager : public engine::Behaviour, public services::StoreListener {
    REFLECT_ACCESS;

public:
    // One shop entry.
    struct IapData {
        ::Currency Currency = ::Currency::Gems;
        int Amount = 0;
        std::string Name;
        std::string LocalizedPrice;  // the store's own price text
    };

    // How a purchase started with Purchase ended for its caller.
    enum class PurchaseOutcome {
        Granted,  // the gems were added
        Failed,   // the store reported a failure (cancelled, unavailable, waiting for approval)
        Refused,  // nothing was started: no such pack, the store not ready or not selling it
    };
    using PurchaseCallback = std::function<void(PurchaseOutcome)>;

    // The save key of the transactions already granted.
    static constexpr const char* kGrantedTransactionsKey = "IapGrantedTransactions";
    // How many granted transaction ids are remembered.
    static constexpr std::size_t kGrantedMemory = 64;

    static IapManager* Instance();
    ~IapManager() override;

    engine::Event<> OnPurchasingCompleted;
    engine::Event<> OnPurchasingFailed;

    // The product catalogue (authored; the shipped Products.json when left empty).
    std::vector<::IapInfo> IapInfos;

    bool IsInitialized() const { return IsInitialized_; }
    // One entry per catalogue product, in catalogue order, once the store is ready.
    const std::vector<IapData>& IapInfo() const { return iapInfo_; }
    // The first shop entry with that many gems; none before the store is ready. Amount 0 is the
    // remove-advertisements offer.
    std::optional<IapData> GetGemOfferWithGems(int gemAmount) const;

    void InitializePurchasing();
    // Buys the first catalogue product with that many gems.
    void BuyGems(int gems);
    // BuyGems with an answer for the caller, exactly once.
    void Purchase(int gems, PurchaseCallback done);
    // Finishes a transaction with the store.
    void SetIapPurchaseCompleted(const std::string& transactionId);
    static bool IsSpecialOffer(const std::string& productId);
    // Desktop stores have no restore: logs and does nothing.
    void RestorePurchases();

    services::SimulatedStore* Store() { return store_.get(); }

    // The store's reports (main thread).
    void OnInitialized(const std::vector<services::StoreProductInfo>& products) override;
    void OnInitializeFailed(const std::string& reason) override;
    services::PurchaseProcessingResult ProcessPurchase(
        const services::StoreTransaction& transaction) override;
    void OnPurchaseFailed(const std::string& productId, services::PurchaseFailureReason reason) override;

protected:
    void Awake() override;
    void Start() override;
    // The store's reports of the last frame.
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine InitializeNextFrame();
    std::optional<std::string> ProductIdForGems(int gems) const;
    void Answer(PurchaseOutcome outcome);

    bool isActiveManager_ = false;
    bool IsInitialized_ = false;
    bool initializing_ = false;
    std::vector<IapData> iapInfo_;
    std::vector<std::pair<std::string, int>> _gemAmounts;  // product id -> gems, catalogue order
    services::MainThreadQueue reports_;                    // before the store, which posts into it
    std::unique_ptr<services::SimulatedStore> store_;
    PurchaseCallback waiting_;
};
