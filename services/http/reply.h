#pragma once

#include <nlohmann/json_fwd.hpp>

#include "services/core/bounded_json.h"
#include "services/http/http_types.h"

namespace services {

// The failure a non-Ok response stands for, with the server's own error text (from "error",
// "error.message" or "errorMessage" of a JSON body) made fit for a log line.
ServiceResult FailureOf(const HttpResponse& response);

// Parses an Ok response's body; a body that is not JSON within the limits ends in DecodeError.
ServiceResult ParseReply(const HttpResponse& response, nlohmann::json& out, const JsonLimits& limits = {});

}  // namespace services
