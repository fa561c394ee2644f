#pragma once

#include "services/core/secret.h"
#include "services/database/realtime_database.h"
#include "services/http/http_client.h"
#include "services/http/service_url.h"

namespace services {

struct RestDatabaseConfig {
    // The database's address, e.g. https://<name>.<region>.example.com
    ServiceUrl url;
    // Sent as the "auth" query parameter when set; never logged.
    Secret authToken;
    RequestLimits limits;
};

// The hosted realtime database over its REST protocol: GET, PUT, PATCH, POST and DELETE of
// <url>/<path>.json with its query parameters. Writes ask for a silent reply.
class RestDatabase : public RealtimeDatabase {
public:
    // The client must outlive the database.
    RestDatabase(HttpClient& http, RestDatabaseConfig config);

    bool IsRemote() const override { return true; }

protected:
    void DoGet(const DbPath& path, const DbQuery& query, DbReadCallback done, CancelToken cancel) override;
    void DoSet(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
               CancelToken cancel) override;
    void DoUpdate(const DbPath& path, const nlohmann::json& children, DbWriteCallback done,
                  CancelToken cancel) override;
    void DoPush(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                CancelToken cancel) override;

private:
    HttpRequest Request(HttpMethod method, const DbPath& path, ServiceUrl::Params params,
                        CancelToken cancel) const;
    void Write(HttpMethod method, const DbPath& path, const nlohmann::json& body, DbWriteCallback done,
               CancelToken cancel);

    HttpClient& http_;
    RestDatabaseConfig config_;
};

}  // namespace services
