/*
 * Turns a call into a JSON POST through the HTTP client and turns the reply into a FunctionResult.
 * The client posts its callbacks to the same queue the base class was given, so the callback is
 * called directly instead of through Deliver.
 */
#include "services/functions/rest_callable_functions.h"

#include <nlohmann/json.hpp>

#include "services/http/reply.h"

namespace services {

RestCallableFunctions::RestCallableFunctions(HttpClient& http, RestFunctionsConfig config)
    : CallableFunctions(http.Results()), http_(http), config_(std::move(config)) {}

void RestCallableFunctions::DoCall(const std::string& name, const nlohmann::json& data, FunctionCallback done,
                                   CancelToken cancel) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = config_.url.With(name);
    request.headers.emplace_back("Content-Type: application/json");
    if (!config_.bearerToken.Empty()) {
        request.headers.push_back("Authorization: Bearer " + config_.bearerToken.Reveal());
    }
    request.body = DumpJson(nlohmann::json{{"data", data}});
    request.limits = config_.limits;
    request.cancel = std::move(cancel);
    // Copied out so that the callback captures no `this` and does not depend on this object when
    // the reply arrives.
    const std::size_t maxBytes = config_.limits.maxResponseBytes;
    http_.Send(std::move(request), [done = std::move(done), maxBytes](const HttpResponse& response) {
        FunctionResult result;
        if (!response.Ok()) {
            static_cast<ServiceResult&>(result) = FailureOf(response);
        } else {
            nlohmann::json reply;
            static_cast<ServiceResult&>(result) = ParseReply(response, reply, {maxBytes, 64});
            // A reply that is not an object gives end(), so [1] ends in DecodeError, while
            // {"result": null} succeeds with null. A failure from ParseReply keeps its own status.
            const auto value = reply.is_object() ? reply.find("result") : reply.end();
            if (result.Ok() && value != reply.end()) {
                result.result = JsonValue(*value);
            } else if (result.Ok()) {
                result.status = ServiceStatus::DecodeError;
                result.message = "reply without \"result\"";
            }
        }
        if (done) done(result);
    });
}

}  // namespace services
