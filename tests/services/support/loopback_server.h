#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/cloudsave/account_store.h"
#include "services/database/tree_store.h"

namespace services::testkit {

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    // The raw target: percent-encoded path and query.
    std::string target;
    std::map<std::string, std::string> headers;
    std::string body;
};

// What the server does instead of (or before) serving a request.
struct Fault {
    // Wait this long first (cut short when the server stops).
    std::chrono::milliseconds delay{0};
    // Answer with this status and body instead of serving.
    int status = 0;
    std::string body;
    // Answer 200 with a body that is not JSON.
    bool malformedJson = false;
    // Answer 200 with this many bytes; with `chunked` without a Content-Length.
    std::size_t oversizedBytes = 0;
    bool chunked = false;
};

// A server of ours on 127.0.0.1 (a free port) that speaks the protocols the service clients speak:
//  - the realtime database's REST protocol under DatabaseUrl(), served from an in-memory TreeStore;
//  - the callable-function protocol under FunctionsUrl(), with handlers set by the test;
//  - the cloud-save protocol under CloudSaveUrl(), from an in-memory AccountStore and cloud functions.
// Faults can be injected per path. Thread-safe; requests are served on the server's own threads.
class LoopbackServer {
public:
    using FunctionHandler = std::function<nlohmann::json(const nlohmann::json& data)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port>".
    std::string Url() const;
    std::string DatabaseUrl() const { return Url() + "/db"; }
    std::string FunctionsUrl() const { return Url() + "/functions"; }
    std::string CloudSaveUrl() const { return Url() + "/cloud"; }

    TreeStore& Tree();
    AccountStore& Accounts();

    // Database requests must carry ?auth=<token>, else 401 {"error": "Permission denied"}.
    void RequireDatabaseAuth(std::string token);
    // Function calls must carry "Authorization: Bearer <token>", else 401.
    void RequireFunctionsBearer(std::string token);
    void SetFunction(const std::string& name, FunctionHandler handler);
    void SetCloudFunction(const std::string& name, LocalCloudFunction function);
    // Logins must name this title, else 400 "InvalidTitleId".
    void SetTitleId(std::string titleId);

    // The next `times` requests whose decoded path contains `pathPart` get `fault`; times < 0: all.
    void InjectFault(std::string pathPart, Fault fault, int times = 1);
    void ClearFaults();

    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services::testkit
