/*
 * Plays an app store from a JSON catalogue and a JSON file of transactions. The catalogue becomes
 * a product list and a script of purchase outcomes; Initialize picks what is on sale and, in a
 * queued step, marks the store ready and delivers what the transactions file still holds.
 * InitiatePurchase takes the next scripted outcome and writes a record before anything is
 * delivered, and Deliver erases that record once the listener answers Complete. The file is read
 * afresh for each operation, so it, and not a member, holds the transactions. Reports to the
 * listener go through Post and so come from the queue.
 */
#include "services/store/simulated_store.h"

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "services/core/bounded_json.h"
#include "services/core/text_safety.h"

namespace services {
namespace {

constexpr std::size_t kMaxFileBytes = 256 * 1024;
// With 999 records a purchase can still add the thousandth; with 1000 it fails until one of them
// is confirmed.
constexpr std::size_t kMaxTransactions = 1000;

// The match is exact and case-sensitive: "Cancel" gives no outcome, and FromJson then counts it as
// a success.
std::optional<StorePurchaseOutcome> OutcomeFromName(const std::string& name) {
    if (name == "success") return StorePurchaseOutcome::Success;
    if (name == "cancel") return StorePurchaseOutcome::Cancel;
    if (name == "pending") return StorePurchaseOutcome::Pending;
    if (name == "unavailable") return StorePurchaseOutcome::Unavailable;
    return std::nullopt;
}

// Returns nothing both for a missing file and for an unusable one, but logs only the second, since
// there is no file before the first purchase.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           const char* what) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    const auto text = engine::ReadFileToString(file, maxBytes);
    nlohmann::json document;
    std::string error;
    // The text is tested first because the parser dereferences it. When reading fails the error is
    // still empty, which is why the log line adds its colon only when there is something to show.
    if (!text || !ParseJsonBounded(*text, document, {maxBytes, 6}, &error) || !document.is_object()) {
        engine::Log::Error("{} {} is unreadable{}{}", what, file.string(), error.empty() ? "" : ": ", error);
        return std::nullopt;
    }
    return document;
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a reason added
// without a name.
const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
    }
    return "Unknown";
}

// A document that cannot be used gives the default config: no products, no scripted outcomes and
// no failure at start.
SimulatedStoreConfig SimulatedStoreConfig::FromJson(std::string_view text, std::string_view source) {
    SimulatedStoreConfig config;
    nlohmann::json document;
    std::string error;
    if (!ParseJsonBounded(text, document, {kMaxFileBytes, 6}, &error) || !document.is_object()) {
        engine::Log::Error("Simulated store {} ignored: {}", source, error.empty() ? "not an object" : error);
        return config;
    }
    if (const auto products = document.find("products"); products != document.end() && products->is_array()) {
        for (const nlohmann::json& p : *products) {
            // An entry that is not an object gets an empty id and meets the same name check as the
            // others; calling value() on it would throw.
            const std::string id = p.is_object() ? p.value("id", std::string()) : std::string();
            if (!IsPlainName(id)) {
                engine::Log::Warning("Simulated store {}: a product without a usable id is left out", source);
                continue;
            }
            StoreProductInfo product;
            product.id = id;
            product.priceText = p.value("price", std::string());
            // A bad price costs the product only its price text, not its place in the catalogue.
            // The limit counts bytes: "0,99 €" takes 8, because the euro sign is three bytes in
            // UTF-8.
            if (!IsValidUtf8(product.priceText) || HasControlCharacters(product.priceText) ||
                product.priceText.size() > 32)
                product.priceText.clear();
            product.availableToPurchase = p.value("available", true);
            config.products.push_back(std::move(product));
        }
    }
    if (const auto outcomes = document.find("outcomes"); outcomes != document.end() && outcomes->is_array()) {
        for (const nlohmann::json& o : *outcomes) {
            const auto outcome = o.is_string() ? OutcomeFromName(o.get<std::string>()) : std::nullopt;
            if (!outcome)
                engine::Log::Warning("Simulated store {}: unknown outcome, counted as success", source);
            // An unknown name keeps its place in the list so that later outcomes stay with their
            // purchases: in ["cancel", "oops", "pending"] the third purchase is still the pending
            // one.
            config.outcomes.push_back(outcome.value_or(StorePurchaseOutcome::Success));
        }
    }
    config.failInitialize = document.value("failInitialize", false);
    return config;
}

// The first folder that has the file decides, so the order of the folders is their precedence.
// Nothing is merged, and a file that cannot be read does not make the search go on.
SimulatedStoreConfig SimulatedStoreConfig::Load(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        const std::filesystem::path file = folder / kFileName;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        const auto text = engine::ReadFileToString(file, kMaxFileBytes);
        if (!text) {
            engine::Log::Error("Simulated store {} could not be read", file.string());
            return {};
        }
        return FromJson(*text, file.string());
    }
    return {};
}

SimulatedStore::SimulatedStore(MainThreadQueue& queue, SimulatedStoreConfig config,
                               std::filesystem::path transactionsFile)
    : queue_(queue), config_(std::move(config)), file_(std::move(transactionsFile)) {
    // The counter starts again at zero in each run while old records stay in the file, so the
    // random prefix keeps new ids from meeting old ones. With a seed of 7 the first ids are T7-1
    // and T7-2.
    std::random_device seed;
    idPrefix_ = std::to_string(seed()) + "-";
}

SimulatedStore::~SimulatedStore() {
    *alive_ = false;
}

// The closure holds its own copy of the shared flag, because the store behind a captured this may
// be gone when the queue runs it. The flag is tested at that moment, not when the closure is
// queued.
template <class Fn>
void SimulatedStore::Post(Fn&& fn) {
    queue_.Post([alive = alive_, fn = std::forward<Fn>(fn)]() mutable {
        if (*alive) fn();
    });
}

// Works in two steps: the listener and the products on sale are set at once, but initialized_ only
// in the queued step. A purchase asked for in between fails with PurchasingUnavailable.
void SimulatedStore::Initialize(StoreListener& listener, const std::vector<std::string>& productIds) {
    listener_ = &listener;
    if (config_.failInitialize) {
        Post([this] { listener_->OnInitializeFailed("PurchasingUnavailable"); });
        return;
    }
    selling_.clear();
    for (const std::string& id : productIds) {
        // The products on sale follow the order of productIds, not of the catalogue, and an
        // unknown id is dropped without a log line.
        const auto known = std::find_if(config_.products.begin(), config_.products.end(),
                                        [&](const StoreProductInfo& p) { return p.id == id; });
        if (known != config_.products.end()) selling_.push_back(*known);
    }
    Post([this] {
        initialized_ = true;
        listener_->OnInitialized(selling_);
        // Purchases waiting for approval are approved now; they and the unfinished paid ones arrive again.
        std::vector<Record> records = ReadRecords();
        // Worked out before the flags are cleared, since afterwards no record would show that the
        // file needs writing.
        const bool approved =
            std::any_of(records.begin(), records.end(), [](const Record& r) { return r.deferred; });
        for (Record& r : records)
            r.deferred = false;
        if (approved) WriteRecords(records);
        // The loop runs over a local copy, so a record that Deliver erases from the file does not
        // disturb the ones still to come.
        for (const Record& r : records)
            Deliver({r.id, r.product});
    });
}

// The pointer leads into selling_, so it holds only until the next Initialize refills that list.
const StoreProductInfo* SimulatedStore::Product(const std::string& productId) const {
    const auto found = std::find_if(selling_.begin(), selling_.end(),
                                    [&](const StoreProductInfo& p) { return p.id == productId; });
    return found == selling_.end() ? nullptr : &*found;
}

// The checks before the outcome is chosen use up no scripted outcome. With ["cancel", "pending"]
// the first valid purchase reports UserCancelled, the second leaves a deferred record and reports
// ExistingPurchasePending, and the third succeeds.
void SimulatedStore::InitiatePurchase(const std::string& productId) {
    auto fail = [this, productId](PurchaseFailureReason reason) {
        Post([this, productId, reason] { listener_->OnPurchaseFailed(productId, reason); });
    };
    if (!initialized_ || listener_ == nullptr) return fail(PurchaseFailureReason::PurchasingUnavailable);
    const StoreProductInfo* product = Product(productId);
    if (product == nullptr || !product->availableToPurchase)
        return fail(PurchaseFailureReason::ProductUnavailable);
    const StorePurchaseOutcome outcome = nextOutcome_ < config_.outcomes.size()
                                             ? config_.outcomes[nextOutcome_++]
                                             : StorePurchaseOutcome::Success;
    switch (outcome) {
        case StorePurchaseOutcome::Cancel:
            return fail(PurchaseFailureReason::UserCancelled);
        case StorePurchaseOutcome::Unavailable:
            return fail(PurchaseFailureReason::PurchasingUnavailable);
        case StorePurchaseOutcome::Success:
        case StorePurchaseOutcome::Pending:
            break;
    }
    std::vector<Record> records = ReadRecords();
    if (records.size() >= kMaxTransactions) return fail(PurchaseFailureReason::PurchasingUnavailable);
    const Record record{NewTransactionId(), productId, outcome == StorePurchaseOutcome::Pending};
    records.push_back(record);
    // Paid means written down: without the record there is no purchase.
    if (!WriteRecords(records)) return fail(PurchaseFailureReason::PurchasingUnavailable);
    // The record stays in the file although a failure is reported; the queued step of Initialize
    // later clears its flag and delivers it.
    if (record.deferred) return fail(PurchaseFailureReason::ExistingPurchasePending);
    Post([this, record] { Deliver({record.id, record.product}); });
}

// The record is erased only after the listener has returned. If the program stops in between, the
// same transaction id arrives again, so a listener must be ready to see one twice.
void SimulatedStore::Deliver(const StoreTransaction& transaction) {
    if (listener_->ProcessPurchase(transaction) == PurchaseProcessingResult::Complete)
        ConfirmPendingPurchase(transaction.transactionId);
}

// An id that is not in the file changes nothing and causes no write, so confirming twice has no
// further effect.
void SimulatedStore::ConfirmPendingPurchase(const std::string& transactionId) {
    std::vector<Record> records = ReadRecords();
    const auto erased = std::erase_if(records, [&](const Record& r) { return r.id == transactionId; });
    if (erased > 0) WriteRecords(records);
}

std::vector<StoreTransaction> SimulatedStore::UnfinishedTransactions() const {
    std::vector<StoreTransaction> out;
    for (const Record& r : ReadRecords())
        out.push_back({r.id, r.product});
    return out;
}

// At most 32 characters: "T", ten digits of seed, a dash and twenty digits of counter, well inside
// the 64 that ReadRecords accepts.
std::string SimulatedStore::NewTransactionId() {
    return "T" + idPrefix_ + std::to_string(++idCounter_);
}

// Entries that do not pass the checks are skipped one by one, and the rest are still returned.
// Callers that change the list write the whole of it back.
std::vector<SimulatedStore::Record> SimulatedStore::ReadRecords() const {
    std::vector<Record> records;
    const auto document = ReadJsonFile(file_, kMaxFileBytes, "Store transactions");
    if (!document) return records;
    const auto list = document->find("transactions");
    if (list == document->end() || !list->is_array()) return records;
    for (const nlohmann::json& t : *list) {
        if (!t.is_object()) continue;
        Record r;
        r.id = t.value("id", std::string());
        r.product = t.value("product", std::string());
        r.deferred = t.value("deferred", false);
        if (r.id.empty() || r.id.size() > 64 || !IsPlainName(r.product)) continue;
        records.push_back(std::move(r));
        if (records.size() >= kMaxTransactions) break;
    }
    return records;
}

bool SimulatedStore::WriteRecords(const std::vector<Record>& records) const {
    // An explicit array, because a default json value is null and an empty list would be written
    // as null instead of [].
    nlohmann::json list = nlohmann::json::array();
    for (const Record& r : records)
        list.push_back({{"id", r.id}, {"product", r.product}, {"deferred", r.deferred}});
    std::string error;
    if (!engine::WriteFileAtomic(file_, DumpJson(nlohmann::json{{"transactions", list}}) + "\n", &error)) {
        engine::Log::Error("Store transactions could not be written: {}", error);
        return false;
    }
    return true;
}

}  // namespace services
