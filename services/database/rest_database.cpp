/*
 * Translates database calls into HTTP requests and the responses back into database results.
 * Request builds the part common to all of them, DoGet adds the reading of a JSON reply, and the
 * four kinds of write go through Write. Callbacks are run from the response handlers, which hold
 * what they need themselves and do not touch the database object.
 */
#include "services/database/rest_database.h"

#include <nlohmann/json.hpp>

#include "services/http/reply.h"

namespace services {
namespace {

// Replies are as deep as what was stored, plus the query's wrapping.
const JsonLimits kReplyLimits{4 * 1024 * 1024, static_cast<int>(kMaxDbDepth) + 2};

}  // namespace

// The base class gets the client's own result queue, so refusals made before sending and real
// responses arrive through the same queue.
RestDatabase::RestDatabase(HttpClient& http, RestDatabaseConfig config)
    : RealtimeDatabase(http.Results()), http_(http), config_(std::move(config)) {}

HttpRequest RestDatabase::Request(HttpMethod method, const DbPath& path, ServiceUrl::Params params,
                                  CancelToken cancel) const {
    // The token travels in the URL, so the finished URL has to be kept out of logs just like the
    // token.
    if (!config_.authToken.Empty()) params.emplace_back("auth", config_.authToken.Reveal());
    HttpRequest request;
    request.method = method;
    request.url = config_.url.With(path.ToUrlPath() + ".json", params);
    request.limits = config_.limits;
    request.cancel = std::move(cancel);
    // Only PUT, PATCH and POST carry a JSON body.
    if (method != HttpMethod::Get && method != HttpMethod::Delete) {
        request.headers.emplace_back("Content-Type: application/json");
    }
    return request;
}

void RestDatabase::DoGet(const DbPath& path, const DbQuery& query, DbReadCallback done, CancelToken cancel) {
    JsonLimits limits = kReplyLimits;
    // The configured response size replaces the default byte limit; the nesting limit of 32 + 2 =
    // 34 levels stays.
    limits.maxBytes = config_.limits.maxResponseBytes;
    http_.Send(Request(HttpMethod::Get, path, query.ToParams(), cancel),
               [done = std::move(done), limits](const HttpResponse& response) {
                   DbReadResult result;
                   if (!response.Ok()) {
                       static_cast<ServiceResult&>(result) = FailureOf(response);
                   } else {
                       nlohmann::json value;
                       static_cast<ServiceResult&>(result) = ParseReply(response, value, limits);
                       if (result.Ok()) result.value = JsonValue(std::move(value));
                   }
                   // Callers may pass an empty callback, and calling an empty std::function
                   // throws.
                   if (done) done(result);
               });
}

void RestDatabase::Write(HttpMethod method, const DbPath& path, const nlohmann::json& body,
                         DbWriteCallback done, CancelToken cancel) {
    ServiceUrl::Params params;
    // POST must keep its reply, because the new child's key is in it.
    if (method != HttpMethod::Post) params.emplace_back("print", "silent");
    HttpRequest request = Request(method, path, std::move(params), std::move(cancel));
    // The body is serialized before Send, so `body` need not outlive this call.
    if (method != HttpMethod::Delete) request.body = DumpJson(body);
    http_.Send(std::move(request), [done = std::move(done), method](const HttpResponse& response) {
        DbWriteResult result;
        if (!response.Ok()) {
            static_cast<ServiceResult&>(result) = FailureOf(response);
        } else if (method == HttpMethod::Post) {
            nlohmann::json reply;
            // A push reply is a small object with the new key as "name", so 64 KiB and four levels
            // are ample.
            static_cast<ServiceResult&>(result) = ParseReply(response, reply, {64 * 1024, 4});
            const auto name = reply.is_object() ? reply.find("name") : reply.end();
            // The name comes from outside and callers will build paths with it, so it has to pass
            // the key rules first.
            if (result.Ok() && name != reply.end() && name->is_string() &&
                IsValidDbKey(name->get<std::string>())) {
                result.pushKey = name->get<std::string>();
            } else if (result.Ok()) {
                result.status = ServiceStatus::DecodeError;
                result.message = "push reply without a usable name";
            }
        } else {
            // A silent write has no JSON to decode, so only the HTTP status is carried over.
            result.httpStatus = response.httpStatus;
        }
        if (done) done(result);
    });
}

void RestDatabase::DoSet(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                         CancelToken cancel) {
    // Null becomes DELETE, which Write sends without a body.
    Write(value.is_null() ? HttpMethod::Delete : HttpMethod::Put, path, value, std::move(done),
          std::move(cancel));
}

void RestDatabase::DoUpdate(const DbPath& path, const nlohmann::json& children, DbWriteCallback done,
                            CancelToken cancel) {
    Write(HttpMethod::Patch, path, children, std::move(done), std::move(cancel));
}

void RestDatabase::DoPush(const DbPath& path, const nlohmann::json& value, DbWriteCallback done,
                          CancelToken cancel) {
    Write(HttpMethod::Post, path, value, std::move(done), std::move(cancel));
}

}  // namespace services
