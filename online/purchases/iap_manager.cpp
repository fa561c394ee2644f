/*
 * Sells gem packs: hands the catalogue's product ids to the store, starts purchases and turns
 * finished transactions into saved gems. Awake builds the store, Start begins initialization,
 * which reaches the store a frame later, and the store's reports wait in reports_ until Update
 * drains them. A purchase goes from Purchase through BuyGems to the store and comes back through
 * ProcessPurchase or OnPurchaseFailed, which use Answer to tell the caller held in waiting_.
 * Granted transaction ids are kept in the saved data, so a delivery whose id is still remembered
 * adds no gems.
 */
#include "online/purchases/iap_manager.h"

#include <algorithm>

#include "core/helpers/json_values.h"
#include "core/store/local_data_manager.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "online/online_menu_hooks.h"
#include "online/services/online_services.h"

namespace {

// The map is keyed by position and iterates in key order, so the oldest grant comes first; the
// trimming in ProcessPurchase relies on that.
std::vector<std::string> GrantedTransactions(const LocalDataManager& store) {
    const auto stored = store.GetData<std::optional<std::map<int, std::string>>>(
        IapManager::kGrantedTransactionsKey, std::nullopt);
    std::vector<std::string> ids;
    if (stored) {
        for (const auto& [order, id] : *stored)
            ids.push_back(id);
    }
    return ids;
}

// Numbers the ids from 0 on each save, so after the oldest is dropped the others move down one
// place and keep their order.
void SaveGrantedTransactions(LocalDataManager& store, const std::vector<std::string>& ids) {
    std::map<int, std::string> numbered;
    for (std::size_t i = 0; i < ids.size(); ++i)
        numbered[static_cast<int>(i)] = ids[i];
    store.SaveData(std::optional<std::map<int, std::string>>(std::move(numbered)),
                   IapManager::kGrantedTransactionsKey);
}

}  // namespace

IapManager* IapManager::Instance() {
    return engine::Singleton<IapManager>::Get();
}

IapManager::~IapManager() = default;

void IapManager::Awake() {
    // A duplicate leaves here with isActiveManager_ still false and no store_. Start, Update,
    // OnDestroy and InitializePurchasing test that flag first, so they do nothing for it.
    if (!engine::Singleton<IapManager>::Claim(this)) {
        engine::Destroy(gameObject());
        return;
    }
    isActiveManager_ = true;
    engine::DontDestroyOnLoad(gameObject());
    if (IapInfos.empty()) IapInfos = ::IapInfo::LoadAll();
    store_ = std::make_unique<services::SimulatedStore>(
        reports_, services::SimulatedStoreConfig::Load(OnlineServices::SettingsFolders()),
        engine::Application::PersistentDataPath() / "store_transactions.json");
}

void IapManager::Start() {
    if (isActiveManager_ && !store_->IsInitialized()) InitializePurchasing();
}

void IapManager::Update() {
    if (isActiveManager_) reports_.Drain();
}

void IapManager::OnDestroy() {
    // A duplicate never held the singleton, so it must not release it.
    if (!isActiveManager_) return;
    isActiveManager_ = false;
    engine::Singleton<IapManager>::Release(this);
}

void IapManager::InitializePurchasing() {
    // A call during a running initialization or after a successful one does nothing. After a
    // failure it can be tried again, because OnInitializeFailed clears initializing_ while
    // IsInitialized_ stays false.
    if (IsInitialized_ || initializing_ || !isActiveManager_) return;
    initializing_ = true;
    StartRoutine(InitializeNextFrame());
}

engine::Routine IapManager::InitializeNextFrame() {
    co_await NextFrame();
    // Filled before the store is initialized: ProcessPurchase grants nothing for a product missing
    // from this list, so a transaction delivered early must already find its gem amount.
    _gemAmounts.clear();
    std::vector<std::string> ids;
    for (const ::IapInfo& info : IapInfos) {
        ids.push_back(info.ProductID);
        _gemAmounts.emplace_back(info.ProductID, info.Amount);
    }
    store_->Initialize(*this, ids);
}

void IapManager::OnInitialized(const std::vector<services::StoreProductInfo>& /*products*/) {
    iapInfo_.clear();
    for (const ::IapInfo& info : IapInfos) {
        IapData data;
        data.Currency = ::Currency::Gems;
        data.Amount = info.Amount;
        data.Name = info.Name;
        // The catalogue decides the entries and their order, the store only the price. A product
        // the store does not know keeps its entry with an empty price.
        if (const services::StoreProductInfo* product = store_->Product(info.ProductID))
            data.LocalizedPrice = product->priceText;
        iapInfo_.push_back(std::move(data));
    }
    initializing_ = false;
    // The entries are complete before the menu is told, so it can read prices from them.
    // IsInitialized_ turns true after this call.
    if (OnlineMenuHooks& menu = OnlineMenuHooks::Current(); menu.HasMainMenu()) menu.InitializeShopIAPItems();
    IsInitialized_ = true;
}

void IapManager::OnInitializeFailed(const std::string& reason) {
    initializing_ = false;
    engine::Log::Error("OnInitializeFailed InitializationFailureReason:" + reason);
}

std::optional<IapManager::IapData> IapManager::GetGemOfferWithGems(int gemAmount) const {
    const auto found = std::find_if(iapInfo_.begin(), iapInfo_.end(),
                                    [gemAmount](const IapData& d) { return d.Amount == gemAmount; });
    if (found == iapInfo_.end()) return std::nullopt;
    return *found;
}

std::optional<std::string> IapManager::ProductIdForGems(int gems) const {
    for (const auto& [id, amount] : _gemAmounts) {
        if (amount == gems) return id;
    }
    return std::nullopt;
}

void IapManager::BuyGems(int gems) {
    const std::optional<std::string> found = ProductIdForGems(gems);
    if (!found) engine::Log::Error("wat is this? " + std::to_string(gems));
    const std::string productId = found.value_or("");
    // A refusal is answered before this function returns. Once the purchase is handed to the
    // store, the answer is left to ProcessPurchase or OnPurchaseFailed.
    if (!IsInitialized_) {
        engine::Log::Error("BuyProductID FAIL. Not initialized.");
        return Answer(PurchaseOutcome::Refused);
    }
    const services::StoreProductInfo* product = store_->Product(productId);
    if (product == nullptr || !product->availableToPurchase) {
        engine::Log::Error("BuyProductID: FAIL. ProductID: " + productId);
        return Answer(PurchaseOutcome::Refused);
    }
    engine::Log::Info("Purchasing product: " + productId);
    store_->InitiatePurchase(productId);
}

void IapManager::Purchase(int gems, PurchaseCallback done) {
    // A caller still waiting is answered first: one answer per purchase.
    if (waiting_) Answer(PurchaseOutcome::Failed);
    // Set before BuyGems, which may answer a refusal at once.
    waiting_ = std::move(done);
    BuyGems(gems);
}

void IapManager::Answer(PurchaseOutcome outcome) {
    // The callback is moved out and the member cleared before the call, so a callback that starts
    // another Purchase can register its own without it being wiped afterwards. With nobody
    // waiting, as after a direct BuyGems, nothing is called.
    PurchaseCallback done = std::move(waiting_);
    waiting_ = nullptr;
    if (done) done(outcome);
}

services::PurchaseProcessingResult IapManager::ProcessPurchase(
    const services::StoreTransaction& transaction) {
    LocalDataManager* store = LocalDataManager::Instance();
    const auto known = std::find_if(_gemAmounts.begin(), _gemAmounts.end(),
                                    [&](const auto& entry) { return entry.first == transaction.productId; });
    if (known == _gemAmounts.end() || store == nullptr || !store->IsLoaded()) {
        // Nothing is granted for what cannot be granted now; the store keeps the purchase.
        engine::Log::Error("What product is this: " + transaction.productId);
        Answer(PurchaseOutcome::Failed);
        OnPurchasingFailed.Invoke();
        return services::PurchaseProcessingResult::Pending;
    }
    std::vector<std::string> granted = GrantedTransactions(*store);
    // Compared by transaction id, not by product, since the same pack can be bought many times.
    const bool alreadyGranted =
        std::find(granted.begin(), granted.end(), transaction.transactionId) != granted.end();
    if (!alreadyGranted) {
        // The gems and the transaction id are both set before the flush below. Were the gems saved
        // without the id, a repeated delivery would add them again.
        store->SetGems(store->Gems() + known->second);
        store->SetIapBought(true);
        granted.push_back(transaction.transactionId);
        // The 65th id pushes out the oldest. One id is added per grant, so removing one is enough
        // to hold the limit.
        if (granted.size() > kGrantedMemory) granted.erase(granted.begin());
        SaveGrantedTransactions(*store, granted);
        // On disk before the store may forget the purchase.
        store->FlushPendingSave();
        if (OnlineMenuHooks& menu = OnlineMenuHooks::Current(); menu.HasMainMenu()) menu.UpdateResourcesUI();
        // Listeners of the event hear of a grant before the purchase's own caller does; on the
        // failure paths the caller is answered first.
        OnPurchasingCompleted.Invoke();
        Answer(PurchaseOutcome::Granted);
    }
    return services::PurchaseProcessingResult::Complete;
}

void IapManager::OnPurchaseFailed(const std::string& productId, services::PurchaseFailureReason reason) {
    engine::Log::Error("OnPurchaseFailed: FAIL. Product: '" + productId +
                       "', PurchaseFailureReason: " + services::PurchaseFailureReasonName(reason));
    // A failed attempt leaves no transaction in the store, so there is nothing to finish; one waiting
    // for approval must stay.
    Answer(PurchaseOutcome::Failed);
    OnPurchasingFailed.Invoke();
}

void IapManager::SetIapPurchaseCompleted(const std::string& transactionId) {
    // There is no store before Awake has run, nor in a duplicate manager.
    if (store_ != nullptr) store_->ConfirmPendingPurchase(transactionId);
}

bool IapManager::IsSpecialOffer(const std::string& productId) {
    return productId.find("special_offer") != std::string::npos;
}

void IapManager::RestorePurchases() {
    if (!IsInitialized_) {
        engine::Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    engine::Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = " +
                      engine::Application::platform());
}

REFLECT(IapManager, METHOD(InitializePurchasing));
