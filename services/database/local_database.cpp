/*
 * Answers the database calls from a TreeStore in the same process. The store does its work at
 * once, inside the call, and only the callback waits in the main-thread queue. Reads and writes
 * both finish in Deliver, with writes passing through Written first.
 */
#include "services/database/local_database.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace services {

LocalDatabase::LocalDatabase(MainThreadQueue& queue, const std::filesystem::path& file)
    : RealtimeDatabase(queue), store_(std::make_unique<TreeStore>(file.string())) {
    // A failed open is only logged; the object stays usable and its calls then end in the store's
    // StorageError.
    if (!store_->IsOpen()) engine::Log::Error("Local database {} is unavailable", file.string());
}

LocalDatabase::~LocalDatabase() = default;

SeedOutcome LocalDatabase::SeedIfEmpty(const std::filesystem::path& seedFile) {
    return store_->SeedIfEmpty(seedFile);
}

// BadSeedFile also stands for an invalid path or value here, although no file is involved.
SeedOutcome LocalDatabase::SeedWhereMissing(const DbPath& path, const nlohmann::json& value) {
    if (!path.IsValid() || !IsValidDbValue(value, path.Depth())) return SeedOutcome::BadSeedFile;
    nlohmann::json present;
    DbQuery keysOnly;
    // A shallow read is enough to tell whether anything is there, without building the nested
    // tree. Get and Set lock the store separately, so the pair relies on the main-thread rule to
    // keep other writes out.
    keysOnly.shallow = true;
    if (!store_->Get(path, keysOnly, present).Ok()) return SeedOutcome::StoreFailed;
    if (!present.is_null()) return SeedOutcome::AlreadyFilled;
    return store_->Set(path, value).Ok() ? SeedOutcome::Seeded : SeedOutcome::StoreFailed;
}

void LocalDatabase::DoGet(const DbPath& path, const DbQuery& query, DbReadCallback done, CancelToken cancel) {
    DbReadResult result;
    nlohmann::json value;
    // Assigns only the ServiceResult part; `value` stays at its default when the read failed.
    static_cast<ServiceResult&>(result) = store_->Get(path, query, value);
    if (result.Ok()) result.value = JsonValue(std::move(value));
    Deliver(std::move(done), std::move(result), std::move(cancel));
}

void LocalDatabase::DoSet(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                          CancelToken cancel) {
    // The write is done before its result is queued, so cancelling afterwards changes what the
    // callback hears and not what is stored.
    Written(store_->Set(path, value), std::move(done), std::move(cancel));
}

void LocalDatabase::DoUpdate(const DbPath& path, const nlohmann::json& children, DbWriteCallback done,
                             CancelToken cancel) {
    Written(store_->Update(path, children), std::move(done), std::move(cancel));
}

void LocalDatabase::DoPush(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                           CancelToken cancel) {
    std::string key;
    ServiceResult outcome = store_->Push(path, value, key);
    // The store fills `key` only on success, so a failed push reports an empty pushKey.
    Written(std::move(outcome), std::move(done), std::move(cancel), std::move(key));
}

void LocalDatabase::Written(ServiceResult outcome, DbWriteCallback done, CancelToken cancel,
                            std::string pushKey) {
    DbWriteResult result;
    static_cast<ServiceResult&>(result) = std::move(outcome);
    result.pushKey = std::move(pushKey);
    Deliver(std::move(done), std::move(result), std::move(cancel));
}

}  // namespace services
