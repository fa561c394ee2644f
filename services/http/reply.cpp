#include "services/http/reply.h"

#include <nlohmann/json.hpp>

#include "services/core/text_safety.h"

namespace services {
namespace {

std::string ServerErrorText(const std::string& body) {
    nlohmann::json parsed;
    if (body.empty() || !ParseJsonBounded(body, parsed, {64 * 1024, 8}) || !parsed.is_object()) return {};
    std::string text;
    const auto error = parsed.find("error");
    if (error != parsed.end() && error->is_string()) text = error->get<std::string>();
    if (error != parsed.end() && error->is_object()) {
        const auto message = error->find("message");
        if (message != error->end() && message->is_string()) text = message->get<std::string>();
        const auto status = error->find("status");
        if (status != error->end() && status->is_string()) text = status->get<std::string>() + ": " + text;
    }
    const auto message = parsed.find("errorMessage");
    if (message != parsed.end() && message->is_string()) {
        text = (text.empty() ? std::string() : text + ": ") + message->get<std::string>();
    }
    return SanitizeForLog(text);
}

}  // namespace

ServiceResult FailureOf(const HttpResponse& response) {
    ServiceResult failure = response;
    if (response.status == ServiceStatus::HttpError) {
        const std::string text = ServerErrorText(response.body);
        if (!text.empty()) failure.message = text;
    }
    failure.message = SanitizeForLog(failure.message);
    return failure;
}

ServiceResult ParseReply(const HttpResponse& response, nlohmann::json& out, const JsonLimits& limits) {
    std::string error;
    if (!ParseJsonBounded(response.body, out, limits, &error)) {
        return MakeError(ServiceStatus::DecodeError, "reply: " + error, response.httpStatus);
    }
    ServiceResult ok;
    ok.httpStatus = response.httpStatus;
    return ok;
}

}  // namespace services
