/*
 * Carries out the cloud-save calls as JSON POST requests to a remote service. Each Do method
 * builds a body, lets Request add the address, headers and limits, and sends it with a handler
 * that turns the reply into a typed result for the callback. The handlers share one order: a
 * failed response goes through CallFailure, a good one through ReplyData, and fields are read only
 * once that result is Ok. Login has to come first, because the other calls send the ticket of the
 * current session.
 */
#include "services/cloudsave/rest_cloud_save.h"

#include <nlohmann/json.hpp>

#include "services/core/text_safety.h"
#include "services/http/reply.h"

namespace services {
namespace {

using nlohmann::json;

// A failed reply: {"code", "status", "error", "errorCode", "errorMessage"}.
ServiceResult CallFailure(const HttpResponse& response) {
    // The general failure stands unless the body names an unknown account, which becomes NotFound
    // so that callers can tell it from other HTTP errors. A body over 64 KiB, nested deeper than 8
    // levels or not an object leaves the general failure as it is.
    ServiceResult failure = FailureOf(response);
    json body;
    if (response.status == ServiceStatus::HttpError &&
        ParseJsonBounded(response.body, body, {64 * 1024, 8}) && body.is_object()) {
        const auto error = body.find("error");
        if (error != body.end() && error->is_string() && error->get<std::string>() == "AccountNotFound") {
            failure.status = ServiceStatus::NotFound;
        }
    }
    return failure;
}

// The "data" object of a successful reply, or a DecodeError.
ServiceResult ReplyData(const HttpResponse& response, std::size_t maxBytes, json& data) {
    json reply;
    // The size cap is the one the request was sent with; nesting may go 64 levels deep.
    ServiceResult result = ParseReply(response, reply, {maxBytes, 64});
    if (!result.Ok()) return result;
    // A reply that is an array or a plain value ends up in the same error as an object without
    // "data".
    const auto found = reply.is_object() ? reply.find("data") : reply.end();
    if (found == reply.end() || !found->is_object()) {
        return MakeError(ServiceStatus::DecodeError, "reply without \"data\"", response.httpStatus);
    }
    // The output is written only on success, so on an error the caller's value stays as it was.
    data = std::move(*found);
    return result;
}

// A missing field and one of another type both give an empty string, so odd replies don't throw
// here.
std::string StringField(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The ticket is later joined into a header line, where a CR or LF would end that line early. Empty
// tickets and those over 4096 bytes are refused as well.
bool IsTicket(const std::string& ticket) {
    return !ticket.empty() && ticket.size() <= 4096 && !HasControlCharacters(ticket) && IsValidUtf8(ticket);
}

}  // namespace

// The base class gets the client's own result queue.
RestCloudSave::RestCloudSave(HttpClient& http, RestCloudSaveConfig config)
    : CloudSave(http.Results()), http_(http), config_(std::move(config)) {}

HttpRequest RestCloudSave::Request(const char* call, const json& body, bool withTicket,
                                   CancelToken cancel) const {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = config_.url.With(std::string("Client/") + call);
    request.headers.emplace_back("Content-Type: application/json");
    // The ticket is read while the request is being built, so a later login doesn't change a
    // request already made. Login itself passes false, having no ticket yet.
    if (withTicket) request.headers.push_back("X-Authorization: " + CurrentSession().ticket.Reveal());
    request.body = DumpJson(body);
    request.limits = config_.limits;
    request.cancel = std::move(cancel);
    return request;
}

void RestCloudSave::DoLogin(const std::string& customId, bool createAccount, LoginDone done,
                            CancelToken cancel) {
    // Checked before anything is sent: an empty id, one over 64 characters or one with other
    // characters ends the login here.
    if (!IsPlainName(config_.titleId)) {
        // Posted rather than called directly, so the callback runs from a later drain of the queue
        // and not inside the caller's own login call.
        Queue().Post([done = std::move(done)] {
            done(MakeError<CloudLoginResult>(ServiceStatus::InvalidArgument,
                                             "no valid title id in the settings"),
                 Secret());
        });
        return;
    }
    const json body{{"TitleId", config_.titleId}, {"CustomId", customId}, {"CreateAccount", createAccount}};
    // Copied so that the reply handler captures a number instead of this object, and reads no
    // member when the reply arrives.
    const std::size_t maxBytes = config_.limits.maxResponseBytes;
    http_.Send(Request("LoginWithCustomID", body, false, std::move(cancel)),
               [done = std::move(done), maxBytes](const HttpResponse& response) {
                   CloudLoginResult result;
                   Secret ticket;
                   json data;
                   if (!response.Ok()) {
                       // Assigns only the ServiceResult part; the player id and the other login
                       // fields keep their defaults.
                       static_cast<ServiceResult&>(result) = CallFailure(response);
                   } else if (static_cast<ServiceResult&>(result) = ReplyData(response, maxBytes, data);
                              result.Ok()) {
                       // A missing key yields null, so the is_string checks below cover both an
                       // absent field and one of the wrong type.
                       const json id = data.value("PlayFabId", json());
                       const json session = data.value("SessionTicket", json());
                       // Both fields must pass before either is stored, so a successful login has
                       // a usable id and ticket together.
                       if (id.is_string() && IsPlainName(id.get<std::string>()) && session.is_string() &&
                           IsTicket(session.get<std::string>())) {
                           result.playerId = id.get<std::string>();
                           // The type is tested first because reading a non-boolean as bool would
                           // throw. A missing field, or a text such as "yes", counts as false.
                           result.newlyCreated = data.value("NewlyCreated", json(false)).is_boolean() &&
                                                 data.value("NewlyCreated", false);
                           ticket = Secret(session.get<std::string>());
                       } else {
                           result.status = ServiceStatus::DecodeError;
                           result.message = "login reply without a usable id and ticket";
                       }
                   }
                   done(std::move(result), std::move(ticket));
               });
}

void RestCloudSave::DoExecute(const std::string& name, const json& parameter, FunctionCallback done,
                              CancelToken cancel) {
    const json body{
        {"FunctionName", name}, {"FunctionParameter", parameter}, {"GeneratePlayStreamEvent", false}};
    const std::size_t maxBytes = config_.limits.maxResponseBytes;
    http_.Send(Request("ExecuteCloudScript", body, true, std::move(cancel)),
               [done = std::move(done), maxBytes](const HttpResponse& response) {
                   FunctionResult result;
                   json data;
                   if (!response.Ok()) {
                       static_cast<ServiceResult&>(result) = CallFailure(response);
                   } else if (static_cast<ServiceResult&>(result) = ReplyData(response, maxBytes, data);
                              result.Ok()) {
                       // A function's own failure arrives inside a successful HTTP reply, so it
                       // has to be looked for before the return value. An "Error" of "Failed" with
                       // the "Message" "no gold" gives "Failed: no gold".
                       const auto error = data.find("Error");
                       if (error != data.end() && error->is_object()) {
                           result.status = ServiceStatus::FunctionError;
                           // The text comes from outside, so control characters are replaced and
                           // it is cut to 200 bytes plus "...".
                           result.message = SanitizeForLog(StringField(*error, "Error") + ": " +
                                                           StringField(*error, "Message"));
                       } else if (const auto value = data.find("FunctionResult"); value != data.end()) {
                           // When the reply has no "FunctionResult", the call still ends Ok and
                           // the result stays JSON null.
                           result.result = JsonValue(*value);
                       }
                   }
                   if (done) done(result);
               });
}

void RestCloudSave::DoGetUserData(const std::vector<std::string>& keys, UserDataCallback done,
                                  CancelToken cancel) {
    // Starts as an object because a default json value is null, and would be sent as the text
    // "null" when no keys are given.
    json body = json::object();
    if (!keys.empty()) body["Keys"] = keys;
    const std::size_t maxBytes = config_.limits.maxResponseBytes;
    http_.Send(Request("GetUserData", body, true, std::move(cancel)), [done = std::move(done), maxBytes](
                                                                          const HttpResponse& response) {
        UserDataResult result;
        json data;
        if (!response.Ok()) {
            static_cast<ServiceResult&>(result) = CallFailure(response);
        } else if (static_cast<ServiceResult&>(result) = ReplyData(response, maxBytes, data); result.Ok()) {
            // A reply without a "Data" object is not an error: the result is Ok with no records.
            const auto records = data.find("Data");
            if (records != data.end() && records->is_object()) {
                for (const auto& [key, record] : records->items()) {
                    // A malformed record is skipped alone, and the others are still returned.
                    // Testing contains first matters, since operator[] on a const object needs the
                    // key to exist.
                    if (!record.is_object() || !record.contains("Value") || !record["Value"].is_string())
                        continue;
                    // The time is optional: if it is missing or not a string, the record is kept
                    // with an empty one.
                    const json updated = record.value("LastUpdated", json(""));
                    result.data[key] = UserDataRecord{record["Value"].get<std::string>(),
                                                      updated.is_string() ? updated.get<std::string>() : ""};
                }
            }
        }
        if (done) done(result);
    });
}

void RestCloudSave::DoUpdateUserData(const std::map<std::string, std::string>& data, ServiceCallback done,
                                     CancelToken cancel) {
    const json body{{"Data", data}};
    const std::size_t maxBytes = config_.limits.maxResponseBytes;
    http_.Send(Request("UpdateUserData", body, true, std::move(cancel)),
               [done = std::move(done), maxBytes](const HttpResponse& response) {
                   json reply;
                   // The content of "data" is not used, but it must be there: a 2xx reply without
                   // it ends in DecodeError instead of Ok.
                   ServiceResult result =
                       response.Ok() ? ReplyData(response, maxBytes, reply) : CallFailure(response);
                   if (done) done(result);
               });
}

}  // namespace services
