#pragma once

#include <filesystem>
#include <memory>

#include "services/database/realtime_database.h"
#include "services/database/tree_store.h"

namespace services {

// The embedded default: the tree in an SQLite file of the data folder, answering through the same queue
// as the hosted one, so callers see one behaviour. Works offline.
class LocalDatabase : public RealtimeDatabase {
public:
    // `file` is created when missing; ":memory:" keeps the tree in memory only.
    LocalDatabase(MainThreadQueue& queue, const std::filesystem::path& file);
    ~LocalDatabase() override;

    // Loads the JSON tree of a content file when the database is still empty.
    SeedOutcome SeedIfEmpty(const std::filesystem::path& seedFile);
    // Stores `value` at `path` when the path holds nothing yet (AlreadyFilled when it holds something), at
    // once, before any later call is answered.
    SeedOutcome SeedWhereMissing(const DbPath& path, const nlohmann::json& value);

    bool IsRemote() const override { return false; }

protected:
    void DoGet(const DbPath& path, const DbQuery& query, DbReadCallback done, CancelToken cancel) override;
    void DoSet(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
               CancelToken cancel) override;
    void DoUpdate(const DbPath& path, const nlohmann::json& children, DbWriteCallback done,
                  CancelToken cancel) override;
    void DoPush(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                CancelToken cancel) override;

private:
    void Written(ServiceResult outcome, DbWriteCallback done, CancelToken cancel, std::string pushKey = {});

    std::unique_ptr<TreeStore> store_;
};

}  // namespace services
