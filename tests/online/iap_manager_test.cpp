// Gem packs through the simulated store: prices, grants saved before the purchase is finished, exactly one
// grant per transaction across a crash, and products the catalogue does not know.
#include <filesystem>

#include "engine/app/atomic_file.h"
#include "online/purchases/iap_manager.h"
#include "tests/online/online_fixture.h"

namespace {

constexpr const char* kStore = R"({"products": [{"id": "gems_80", "price": "0,99 €"},
                                               {"id": "twin_80", "price": "1,09 €"},
                                               {"id": "remove_ads", "price": "3,99 €"},
                                               {"id": "stray", "price": "5 €"}]})";

class IapManagerTest : public OnlineFixture {
protected:
    IapManager& MakeManager(const char* storeConfig = kStore) {
        WriteDataFile("simulated_store.json", storeConfig);
        engine::SceneObject& object = engine::CreateObject("Purchases");
        // Added inactive, so that the catalogue is set before it wakes.
        object.SetActive(false);
        IapManager& iap = object.AddComponent<IapManager>();
        iap.IapInfos = {Product("Handful", 80, "gems_80"), Product("Twin", 80, "twin_80"),
                        Product("Remove Ads", 0, "remove_ads")};
        object.SetActive(true);
        EXPECT_TRUE(RunUntil([&] { return iap.IsInitialized(); }, 5));
        return iap;
    }
    static IapInfo Product(const char* name, int gems, const char* id) {
        IapInfo p;
        p.Name = name;
        p.Amount = gems;
        p.ProductID = id;
        p.Currency = Currency::Gems;
        return p;
    }
    // The gems in the save file itself, as a crash would leave it.
    int GemsOnDisk() {
        LocalDataManager reader(folder.Path().string() + "/reader");
        std::filesystem::create_directories(folder / "reader");
        std::filesystem::copy_file(folder / "dataDEV.dat", folder / "reader/dataDEV.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        reader.Load();
        return reader.Gems();
    }
};

TEST_F(IapManagerTest, PacksCarryTheStoresPricesAndTheFirstOfTwoAmountsIsBought) {
    IapManager& iap = MakeManager();
    ASSERT_EQ(iap.IapInfo().size(), 3u);
    EXPECT_EQ(iap.IapInfo()[0].LocalizedPrice, "0,99 €");
    EXPECT_EQ(iap.GetGemOfferWithGems(80)->Name, "Handful");
    EXPECT_EQ(iap.GetGemOfferWithGems(0)->LocalizedPrice, "3,99 €");
    EXPECT_FALSE(iap.GetGemOfferWithGems(5));

    std::vector<IapManager::PurchaseOutcome> outcomes;
    int completed = 0;
    iap.OnPurchasingCompleted.Subscribe([&] { ++completed; });
    iap.Purchase(80, [&](IapManager::PurchaseOutcome o) { outcomes.push_back(o); });
    Frames(2);
    EXPECT_EQ(store->Gems(), 80);
    EXPECT_EQ(GemsOnDisk(), 80);  // saved at once
    EXPECT_TRUE(store->IapBought());
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(iap.Store()->UnfinishedTransactions().empty());

    iap.Purchase(0, [&](IapManager::PurchaseOutcome o) { outcomes.push_back(o); });  // remove ads: no gems
    Frames(2);
    iap.Purchase(5, [&](IapManager::PurchaseOutcome o) { outcomes.push_back(o); });  // no such pack
    Frames(2);
    EXPECT_EQ(store->Gems(), 80);
    EXPECT_EQ(outcomes, (std::vector<IapManager::PurchaseOutcome>{IapManager::PurchaseOutcome::Granted,
                                                                  IapManager::PurchaseOutcome::Granted,
                                                                  IapManager::PurchaseOutcome::Refused}));
}

// A crash after the grant was saved but before the store heard the purchase was finished: the store
// delivers it again at the next start, and it is only finished, not granted twice.
TEST_F(IapManagerTest, AGrantSurvivesACrashBeforeTheCompletionAndIsGivenOnce) {
    std::string unfinished;
    {
        IapManager& iap = MakeManager();
        iap.OnPurchasingCompleted.Subscribe([&] {
            // The moment between the grant and the completion: what the transactions file holds now.
            unfinished = *engine::ReadFileToString(folder / "store_transactions.json");
        });
        iap.BuyGems(80);
        Frames(2);
        ASSERT_EQ(store->Gems(), 80);
    }
    ASSERT_NE(unfinished.find("gems_80"), std::string::npos);
    // The crash: the store's record of the purchase is as it was before it was finished.
    NewRun();
    std::ofstream(folder / "store_transactions.json") << unfinished;
    store->Load();
    EXPECT_EQ(store->Gems(), 80);
    IapManager& iap = MakeManager();
    Frames(2);
    EXPECT_EQ(store->Gems(), 80);
    EXPECT_TRUE(iap.Store()->UnfinishedTransactions().empty());
}

TEST_F(IapManagerTest, AProductTheCatalogueDoesNotKnowGrantsNothingAndStaysUnfinished) {
    IapManager& iap = MakeManager();
    int failed = 0;
    iap.OnPurchasingFailed.Subscribe([&] { ++failed; });
    // The store sells "stray", which the game's catalogue no longer lists (bought by an older version).
    iap.Store()->Initialize(iap, {"stray"});
    Frames(2);
    iap.Store()->InitiatePurchase("stray");
    Frames(2);
    EXPECT_EQ(store->Gems(), 0);
    EXPECT_FALSE(store->IapBought());
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(iap.Store()->UnfinishedTransactions().size(), 1u);
}

TEST_F(IapManagerTest, CancelledAndApprovalWaitingPurchases) {
    {
        IapManager& iap = MakeManager(
            R"({"products": [{"id": "gems_80", "price": "1"}], "outcomes": ["cancel", "pending"]})");
        std::vector<IapManager::PurchaseOutcome> outcomes;
        iap.Purchase(80, [&](IapManager::PurchaseOutcome o) { outcomes.push_back(o); });
        Frames(2);
        iap.Purchase(80, [&](IapManager::PurchaseOutcome o) { outcomes.push_back(o); });
        Frames(2);
        EXPECT_EQ(outcomes, (std::vector<IapManager::PurchaseOutcome>{IapManager::PurchaseOutcome::Failed,
                                                                      IapManager::PurchaseOutcome::Failed}));
        EXPECT_EQ(store->Gems(), 0);
    }
    NewRun();  // approved meanwhile: granted at the next start
    MakeManager(R"({"products": [{"id": "gems_80", "price": "1"}]})");
    Frames(2);
    EXPECT_EQ(store->Gems(), 80);
    EXPECT_TRUE(store->IapBought());
}

}  // namespace
