#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/main_thread_queue.h"

namespace services {

// A product as the store sells it.
struct StoreProductInfo {
    std::string id;
    // The store's own price text, shown as it stands ("0,99 €").
    std::string priceText;
    bool availableToPurchase = true;
};

enum class StorePurchaseOutcome { Success, Cancel, Pending, Unavailable };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    UserCancelled,
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

// The simulated store's catalogue and what its purchases do.
//
// simulated_store.json: {"products": [{"id": "gems_80", "price": "0,99 €"}, ...],
//                        "outcomes": ["cancel", "success"], "failInitialize": false}
struct SimulatedStoreConfig {
    static constexpr std::string_view kFileName = "simulated_store.json";

    std::vector<StoreProductInfo> products;
    // The outcomes of the next purchases, in order; once used up every purchase succeeds.
    std::vector<StorePurchaseOutcome> outcomes;
    bool failInitialize = false;

    // A product with a bad id is left out, an unknown outcome counts as success; both are logged.
    static SimulatedStoreConfig FromJson(std::string_view text, std::string_view source);
    static SimulatedStoreConfig Load(const std::vector<std::filesystem::path>& folders);
};

// A paid purchase the store has not been told is finished.
struct StoreTransaction {
    std::string transactionId;
    std::string productId;
};

enum class PurchaseProcessingResult { Complete, Pending };

// What the store reports, always on the main thread (from the queue).
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(const std::vector<StoreProductInfo>& products) = 0;
    virtual void OnInitializeFailed(const std::string& reason) = 0;
    // A new purchase, or one left unfinished in an earlier run. Complete finishes the transaction;
    // Pending keeps it, to be delivered again at the next start until ConfirmPendingPurchase.
    virtual PurchaseProcessingResult ProcessPurchase(const StoreTransaction& transaction) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
};

// An app store played out on this machine. Paid transactions are written to a file of the data folder
// before they are handed to the game and leave it only when finished, so a purchase survives a crash
// and is delivered again at the next start. A purchase left waiting for approval (Pending outcome) is
// approved at the next start. Main thread only.
class SimulatedStore {
public:
    SimulatedStore(MainThreadQueue& queue, SimulatedStoreConfig config,
                   std::filesystem::path transactionsFile);
    ~SimulatedStore();
    SimulatedStore(const SimulatedStore&) = delete;
    SimulatedStore& operator=(const SimulatedStore&) = delete;

    // The listener must outlive the store. The products sold are those of `productIds` the catalogue
    // knows. After OnInitialized the unfinished transactions are delivered again.
    void Initialize(StoreListener& listener, const std::vector<std::string>& productIds);
    bool IsInitialized() const { return initialized_; }

    // Null for a product the store does not sell.
    const StoreProductInfo* Product(const std::string& productId) const;
    void InitiatePurchase(const std::string& productId);
    // Finishes the transaction: it is never delivered again.
    void ConfirmPendingPurchase(const std::string& transactionId);

    // Paid and approval-waiting transactions not finished yet, from the file.
    std::vector<StoreTransaction> UnfinishedTransactions() const;

private:
    struct Record {
        std::string id;
        std::string product;
        bool deferred = false;  // waiting for approval
    };
    std::vector<Record> ReadRecords() const;
    bool WriteRecords(const std::vector<Record>& records) const;
    std::string NewTransactionId();
    void Deliver(const StoreTransaction& transaction);
    template <class Fn>
    void Post(Fn&& fn);

    MainThreadQueue& queue_;
    SimulatedStoreConfig config_;
    std::filesystem::path file_;
    StoreListener* listener_ = nullptr;
    bool initialized_ = false;
    std::vector<StoreProductInfo> selling_;
    std::size_t nextOutcome_ = 0;
    std::uint64_t idCounter_ = 0;
    std::string idPrefix_;
    // Cleared when the store goes, so queued reports of a destroyed store do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
