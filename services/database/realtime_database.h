#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/core/cancel_token.h"
#include "services/core/json_value.h"
#include "services/core/main_thread_queue.h"
#include "services/core/service_status.h"
#include "services/database/db_path.h"
#include "services/database/db_query.h"

namespace services {

struct DbReadResult : ServiceResult {
    // The node's value; null when the path holds nothing (a read of a missing path succeeds with null).
    JsonValue value;
    bool Exists() const { return Ok() && !value.IsNull(); }
};

struct DbWriteResult : ServiceResult {
    // The new child's key, for Push.
    std::string pushKey;
};

using DbReadCallback = std::function<void(const DbReadResult&)>;
using DbWriteCallback = std::function<void(const DbWriteResult&)>;

// A JSON tree addressed by paths, as the hosted realtime database keeps it. Main thread only. Every
// call ends in exactly one callback, run from the main-thread queue (never inside the call itself);
// callbacks may be empty. Invalid paths, queries and values end in InvalidArgument without any traffic.
class RealtimeDatabase {
public:
    virtual ~RealtimeDatabase() = default;
    RealtimeDatabase(const RealtimeDatabase&) = delete;
    RealtimeDatabase& operator=(const RealtimeDatabase&) = delete;

    // The node at `path` (null when missing), shaped by `query`.
    CancelToken Get(const DbPath& path, DbReadCallback done, const DbQuery& query = {});
    // Replaces the node; null deletes it.
    CancelToken Set(const DbPath& path, const nlohmann::json& value, DbWriteCallback done = {});
    // Replaces, in one step, each child path named by a key of `children` (keys may hold '/', must not
    // overlap); null values delete.
    CancelToken Update(const DbPath& path, const nlohmann::json& children, DbWriteCallback done = {});
    // Adds `value` under a new time-ordered key, reported in pushKey.
    CancelToken Push(const DbPath& path, const nlohmann::json& value, DbWriteCallback done = {});
    CancelToken Remove(const DbPath& path, DbWriteCallback done = {});

    // True for a hosted database, false for the embedded one.
    virtual bool IsRemote() const = 0;

protected:
    explicit RealtimeDatabase(MainThreadQueue& queue) : queue_(queue) {}

    // Called with checked arguments.
    virtual void DoGet(const DbPath& path, const DbQuery& query, DbReadCallback done, CancelToken cancel) = 0;
    virtual void DoSet(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                       CancelToken cancel) = 0;
    virtual void DoUpdate(const DbPath& path, const nlohmann::json& children, DbWriteCallback done,
                          CancelToken cancel) = 0;
    virtual void DoPush(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                        CancelToken cancel) = 0;

    MainThreadQueue& Queue() const { return queue_; }
    // Queues `result` for `done`, or Cancelled when `cancel` is set by the time it runs.
    void Deliver(DbReadCallback done, DbReadResult result, CancelToken cancel) const;
    void Deliver(DbWriteCallback done, DbWriteResult result, CancelToken cancel) const;

private:
    MainThreadQueue& queue_;
};

}  // namespace services
