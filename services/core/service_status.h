#pragma once

#include <functional>
#include <string>

namespace services {

// How a service call ended. Every call ends in exactly one of these, delivered once.
enum class ServiceStatus {
    Ok,
    Cancelled,        // the caller cancelled; what the server did is unknown
    Timeout,          // no complete answer within the request's time limit
    NetworkError,     // no connection, a reset, a TLS failure
    TooLarge,         // the reply passed its size cap
    HttpError,        // the server answered with a status outside 2xx
    DecodeError,      // the reply was not the JSON or the shape expected
    FunctionError,    // a server function ran and reported an error
    NotLoggedIn,      // the call needs a login that has not succeeded
    NotFound,         // the account asked for does not exist
    InvalidArgument,  // refused before sending: a bad path, key, name or value
    StorageError,     // an embedded store could not read or write its file
};

// "Ok", "Timeout", ... for logs.
const char* ServiceStatusName(ServiceStatus status);

struct ServiceResult {
    ServiceStatus status = ServiceStatus::Ok;
    // The HTTP status of the reply; 0 when there was none (embedded services, network failures).
    int httpStatus = 0;
    // What went wrong, for logs: trimmed, without control characters, never holding a token.
    std::string message;

    bool Ok() const { return status == ServiceStatus::Ok; }
    // "Timeout", "HttpError 401: Permission denied", ...
    std::string Describe() const;
};

using ServiceCallback = std::function<void(const ServiceResult&)>;

// A result of type Result (a ServiceResult with more fields) that failed.
template <class Result = ServiceResult>
Result MakeError(ServiceStatus status, std::string message, int httpStatus = 0) {
    Result result;
    result.status = status;
    result.httpStatus = httpStatus;
    result.message = std::move(message);
    return result;
}

// A result of type Result that carries `outcome` and defaults for its other fields.
template <class Result>
Result WithOutcome(ServiceResult outcome) {
    Result result;
    static_cast<ServiceResult&>(result) = std::move(outcome);
    return result;
}

}  // namespace services
