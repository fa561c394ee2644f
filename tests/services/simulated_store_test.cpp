// The simulated store: its catalogue and scripted outcomes, and transactions that outlive a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/store/simulated_store.h"
#include "tests/engine/app/temp_folder.h"

namespace {

using namespace services;

// Answers every purchase with `result` and records what the store said.
class Shop : public StoreListener {
public:
    // Logs one entry per product, so the log also shows the order in which the store reports its
    // catalogue.
    void OnInitialized(const std::vector<StoreProductInfo>& products) override {
        for (const auto& p : products)
            log.push_back("sells " + p.id + " " + p.priceText);
    }
    void OnInitializeFailed(const std::string& reason) override { log.push_back("init failed " + reason); }
    PurchaseProcessingResult ProcessPurchase(const StoreTransaction& t) override {
        log.push_back("purchase " + t.productId);
        // The copy keeps the transaction id readable after the store that reported it has been
        // destroyed.
        last = t;
        return result;
    }
    void OnPurchaseFailed(const std::string& id, PurchaseFailureReason reason) override {
        log.push_back(std::string("failed ") + id + " " + PurchaseFailureReasonName(reason));
    }
    // Read at the moment of delivery, so a test that wants Pending has to set it before the drain
    // that delivers the purchase. Complete finishes the transaction at once, while Pending leaves
    // it with the store until ConfirmPendingPurchase.
    PurchaseProcessingResult result = PurchaseProcessingResult::Complete;
    StoreTransaction last;
    std::vector<std::string> log;
};

// Three products, of which old_pack carries false: it is still listed at start, but buying it
// fails with ProductUnavailable. The outcomes are used up in order, one for each purchase, and
// purchases beyond the script succeed.
SimulatedStoreConfig Catalogue(std::vector<StorePurchaseOutcome> outcomes = {}) {
    SimulatedStoreConfig c;
    c.products = {{"gems_80", "0,99 €", true}, {"gems_250", "2,99 €", true}, {"old_pack", "1 €", false}};
    c.outcomes = std::move(outcomes);
    return c;
}

class SimulatedStoreTest : public ::testing::Test {
protected:
    // Stores started within one test share this path, which is how a transaction left by one run
    // reaches the next.
    std::filesystem::path File() const { return folder / "store_transactions.json"; }
    // A store of a new run over the same file, started and drained.
    std::unique_ptr<SimulatedStore> Start(Shop& shop, SimulatedStoreConfig config) {
        auto store = std::make_unique<SimulatedStore>(queue, std::move(config), File());
        // "unknown" is requested although the catalogue lacks it, so the tests can check that it
        // is neither listed nor sold. The shop must outlive the store's use of it, since later
        // purchases report to the same listener.
        store->Initialize(shop, {"gems_80", "gems_250", "old_pack", "unknown"});
        queue.Drain();
        return store;
    }

    // GoogleTest builds a new fixture for each test, so transactions carry over between stores but
    // not between tests.
    engine::testing_support::TempFolder folder;
    MainThreadQueue queue;
};

TEST_F(SimulatedStoreTest, SellsItsCatalogueAndFinishesAPurchaseThatIsProcessed) {
    Shop shop;
    auto store = Start(shop, Catalogue());
    EXPECT_EQ(shop.log, (std::vector<std::string>{"sells gems_80 0,99 €", "sells gems_250 2,99 €",
                                                  "sells old_pack 1 €"}));
    EXPECT_EQ(store->Product("unknown"), nullptr);

    shop.log.clear();
    store->InitiatePurchase("gems_250");
    EXPECT_EQ(store->UnfinishedTransactions().size(), 1u);  // written down before it is handed over
    EXPECT_TRUE(shop.log.empty());                          // reports come through the queue
    queue.Drain();
    EXPECT_EQ(shop.log, std::vector<std::string>{"purchase gems_250"});
    EXPECT_TRUE(store->UnfinishedTransactions().empty());

    // Two different causes lead to the same reason: old_pack is listed but not available, and
    // "unknown" is not in the catalogue.
    store->InitiatePurchase("old_pack");
    store->InitiatePurchase("unknown");
    queue.Drain();
    EXPECT_EQ(shop.log, (std::vector<std::string>{"purchase gems_250", "failed old_pack ProductUnavailable",
                                                  "failed unknown ProductUnavailable"}));
}

TEST_F(SimulatedStoreTest, AnUnfinishedPurchaseIsDeliveredAgainAtTheNextStartUntilConfirmed) {
    Shop shop;
    shop.result = PurchaseProcessingResult::Pending;
    std::string id;
    {
        // The inner scope ends the first run: the store is destroyed while its purchase is still
        // pending, and only the file carries it on.
        auto store = Start(shop, Catalogue());
        store->InitiatePurchase("gems_80");
        queue.Drain();
        id = shop.last.transactionId;
    }
    Shop next;
    next.result = PurchaseProcessingResult::Pending;
    auto store = Start(next, Catalogue());
    // Catalogue lines are logged before redelivered purchases, so the last entry tells whether
    // something was left over.
    ASSERT_EQ(next.log.back(), "purchase gems_80");
    EXPECT_EQ(next.last.transactionId, id);
    // The second store is still alive when the third starts, so the confirmation must already be
    // in the file by then and cannot wait for the destructor.
    store->ConfirmPendingPurchase(id);
    Shop third;
    Start(third, Catalogue());
    EXPECT_EQ(third.log.back(), "sells old_pack 1 €");
}

TEST_F(SimulatedStoreTest, ScriptedOutcomesAndAPurchaseWaitingForApprovalArrivesNextRun) {
    Shop shop;
    {
        // Three outcomes for four purchases: the first is cancelled, the second unavailable, the
        // third waits for approval, and the fourth finds the script empty and succeeds.
        auto store = Start(shop, Catalogue({StorePurchaseOutcome::Cancel, StorePurchaseOutcome::Unavailable,
                                            StorePurchaseOutcome::Pending}));
        shop.log.clear();
        for (int i = 0; i < 4; ++i)
            store->InitiatePurchase("gems_80");
        queue.Drain();
        EXPECT_EQ(shop.log, (std::vector<std::string>{
                                "failed gems_80 UserCancelled", "failed gems_80 PurchasingUnavailable",
                                "failed gems_80 ExistingPurchasePending", "purchase gems_80"}));
        EXPECT_EQ(store->UnfinishedTransactions().size(), 1u);  // the one waiting for approval
    }
    Shop next;
    // This shop answers Complete by default, so the approved purchase is finished on delivery and
    // the third run logs nothing after its catalogue.
    Start(next, Catalogue());
    EXPECT_EQ(next.log.back(), "purchase gems_80");
    Shop third;
    Start(third, Catalogue());
    EXPECT_EQ(third.log.back(), "sells old_pack 1 €");
}

TEST_F(SimulatedStoreTest, AFailedStartAndAConfigurationFile) {
    SimulatedStoreConfig failing = Catalogue();
    failing.failInitialize = true;
    Shop shop;
    auto store = Start(shop, failing);
    EXPECT_EQ(shop.log, std::vector<std::string>{"init failed PurchasingUnavailable"});
    // A store that failed to start still answers a purchase with a failure report instead of
    // staying silent.
    store->InitiatePurchase("gems_80");
    queue.Drain();
    EXPECT_EQ(shop.log.back(), "failed gems_80 PurchasingUnavailable");

    // The product with a slash in its id and the one without an id are dropped. The unrecognised
    // outcome "maybe" is read as Success instead of being skipped, so it still takes up its place
    // in the script.
    const SimulatedStoreConfig read = SimulatedStoreConfig::FromJson(
        R"({"products": [{"id": "gems_80", "price": "1 $"}, {"id": "bad/id"}, {"price": "2"}],
            "outcomes": ["cancel", "maybe"]})",
        "test");
    // Asserted rather than expected, because the next line indexes the first product.
    ASSERT_EQ(read.products.size(), 1u);
    EXPECT_EQ(read.products[0].priceText, "1 $");
    EXPECT_EQ(read.outcomes, (std::vector<StorePurchaseOutcome>{StorePurchaseOutcome::Cancel,
                                                                StorePurchaseOutcome::Success}));
}

}  // namespace
