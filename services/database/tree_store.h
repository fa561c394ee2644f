#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/core/service_status.h"
#include "services/database/db_path.h"
#include "services/database/db_query.h"
#include "services/database/push_id.h"

namespace services {

enum class SeedOutcome {
    Seeded,         // the tree was empty and now holds the file's tree
    AlreadyFilled,  // the tree held data; nothing was read
    NoSeedFile,     // the file does not exist
    BadSeedFile,    // the file is too large, not JSON, or not a storable value; the tree stays empty
    StoreFailed,    // the store could not be read or written
};

const char* SeedOutcomeName(SeedOutcome outcome);

// The database tree kept in SQLite, one row per primitive value under its full path. Same meaning as
// the hosted database: reading a missing path gives null, writing replaces the subtree (writing under a
// primitive turns it into an object), null and empty objects delete, emptied parents vanish, arrays are
// kept as children "0", "1", ... and read back as arrays when more than half of the indices up to the
// largest one are present. Synchronous and thread-safe; every write is one transaction.
class TreeStore {
public:
    // A file, created when missing; ":memory:" for a tree that lives only in this object. A file that is
    // not a database is moved aside as "<file>.broken" and a new one made.
    explicit TreeStore(const std::string& file);
    ~TreeStore();
    TreeStore(const TreeStore&) = delete;
    TreeStore& operator=(const TreeStore&) = delete;

    bool IsOpen() const;

    ServiceResult Get(const DbPath& path, const DbQuery& query, nlohmann::json& out);
    ServiceResult Set(const DbPath& path, const nlohmann::json& value);
    // Each key of `children` is a path below `path` whose subtree is replaced by its value.
    ServiceResult Update(const DbPath& path, const nlohmann::json& children);
    // Stores `value` under a new push key below `path`, which it returns in `key`.
    ServiceResult Push(const DbPath& path, const nlohmann::json& value, std::string& key);
    bool IsEmpty();

    // Loads the JSON tree of `file` (at most maxBytes) when the tree is empty.
    SeedOutcome SeedIfEmpty(const std::filesystem::path& file, std::size_t maxBytes = 64 * 1024 * 1024);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    PushIdGenerator pushIds_;
};

}  // namespace services
