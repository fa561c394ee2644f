#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "services/core/cancel_token.h"
#include "services/core/service_status.h"

namespace services {

enum class HttpMethod { Get, Put, Patch, Post, Delete };

const char* HttpMethodName(HttpMethod method);

// Time and size limits of one request.
struct RequestLimits {
    std::chrono::milliseconds connectTimeout{5000};
    // The whole exchange, connection included.
    std::chrono::milliseconds totalTimeout{15000};
    // Replies above this (after content decoding) end in TooLarge.
    std::size_t maxResponseBytes = 4 * 1024 * 1024;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    // Never logged: it may carry a key in its query.
    std::string url;
    // "Name: value" lines.
    std::vector<std::string> headers;
    std::string body;
    RequestLimits limits;
    CancelToken cancel;
};

// Ok for a 2xx answer, HttpError (with the body kept) for any other status, else the transport's failure.
struct HttpResponse : ServiceResult {
    std::string body;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

}  // namespace services
