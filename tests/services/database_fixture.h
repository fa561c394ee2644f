/*
 * Lets the same test body run against either database implementation and get callback answers as
 * plain return values. The wrappers turn the path text into a DbPath, start the operation and
 * drain the rig's queue until the callback has run. An empty optional means that no single, timely
 * callback came, which differs from a result that reports an error.
 */
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/core/main_thread_queue.h"
#include "services/database/local_database.h"
#include "services/database/rest_database.h"
#include "services/http/http_client.h"
#include "tests/services/support/loopback_server.h"
#include "tests/services/support/queue_wait.h"

namespace services::testkit {

// Text that does not parse becomes an invalid path, since ".." is no valid key, so tests can hand
// bad paths to a database without dereferencing an empty optional.
inline DbPath Path(std::string_view text) {
    auto path = DbPath::Parse(text);
    return path ? *path : DbPath().Child("..");
}

// The 200 ms limits lie well below AwaitResult's default wait of 3000 ms, leaving time for a
// timeout to be reported as a result.
inline RequestLimits ShortLimits() {
    RequestLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(200);
    limits.totalTimeout = std::chrono::milliseconds(200);
    limits.maxResponseBytes = 1024 * 1024;
    return limits;
}

// A database and the queue it answers through: the embedded one, or the REST client on a loopback server.
struct DatabaseRig {
    explicit DatabaseRig(bool remote, RequestLimits limits = ShortLimits(), std::string authToken = {}) {
        if (remote) {
            // The server comes first because its URL goes into the client's configuration.
            server = std::make_unique<LoopbackServer>();
            http = std::make_unique<HttpClient>(queue);
            database = std::make_unique<RestDatabase>(
                *http,
                RestDatabaseConfig{*ServiceUrl::Parse(server->DatabaseUrl()), Secret(authToken), limits});
        } else {
            database = std::make_unique<LocalDatabase>(queue, ":memory:");
        }
    }

    std::optional<DbReadResult> Get(std::string_view path, const DbQuery& query = {}) {
        return AwaitResult<DbReadResult>(queue, [&](auto done) { database->Get(Path(path), done, query); });
    }
    std::optional<DbWriteResult> Set(std::string_view path, const nlohmann::json& value) {
        return AwaitResult<DbWriteResult>(queue, [&](auto done) { database->Set(Path(path), value, done); });
    }
    std::optional<DbWriteResult> Update(std::string_view path, const nlohmann::json& children) {
        return AwaitResult<DbWriteResult>(queue,
                                          [&](auto done) { database->Update(Path(path), children, done); });
    }
    std::optional<DbWriteResult> Push(std::string_view path, const nlohmann::json& value) {
        return AwaitResult<DbWriteResult>(queue, [&](auto done) { database->Push(Path(path), value, done); });
    }
    std::optional<DbWriteResult> Remove(std::string_view path) {
        return AwaitResult<DbWriteResult>(queue, [&](auto done) { database->Remove(Path(path), done); });
    }
    // The value at `path`, or a marker when the read failed.
    nlohmann::json Value(std::string_view path, const DbQuery& query = {}) {
        const auto read = Get(path, query);
        // The marker is a JSON string, so a stored string with the same text would look like a
        // failed read.
        if (!read || !read->Ok()) return "(read failed)";
        return read->value.Get();
    }

    // Members are destroyed in reverse order: the database goes before the HTTP client it refers
    // to, and the queue goes last.
    MainThreadQueue queue;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<RealtimeDatabase> database;
};

}  // namespace services::testkit
