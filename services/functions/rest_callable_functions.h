#pragma once

#include "services/core/secret.h"
#include "services/functions/callable_functions.h"
#include "services/http/http_client.h"
#include "services/http/service_url.h"

namespace services {

struct RestFunctionsConfig {
    // Functions are at <url>/<name>.
    ServiceUrl url;
    // Sent as "Authorization: Bearer <token>" when set; never logged.
    Secret bearerToken;
    RequestLimits limits;
};

// The callable-function protocol: POST <url>/<name> with {"data": ...}; a 2xx reply {"result": ...}
// succeeds, an error reply {"error": {"status", "message"}} ends in HttpError with its text.
class RestCallableFunctions : public CallableFunctions {
public:
    // The client must outlive this.
    RestCallableFunctions(HttpClient& http, RestFunctionsConfig config);

    bool IsRemote() const override { return true; }

protected:
    void DoCall(const std::string& name, const nlohmann::json& data, FunctionCallback done,
                CancelToken cancel) override;

private:
    HttpClient& http_;
    RestFunctionsConfig config_;
};

}  // namespace services
