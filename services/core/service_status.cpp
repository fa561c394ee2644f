/*
 * Turns call outcomes into short text for logs.
 */
#include "services/core/service_status.h"

namespace services {

const char* ServiceStatusName(ServiceStatus status) {
    // There is no default case, so a compiler can warn when a new status has no name here.
    switch (status) {
        case ServiceStatus::Ok:
            return "Ok";
        case ServiceStatus::Cancelled:
            return "Cancelled";
        case ServiceStatus::Timeout:
            return "Timeout";
        case ServiceStatus::NetworkError:
            return "NetworkError";
        case ServiceStatus::TooLarge:
            return "TooLarge";
        case ServiceStatus::HttpError:
            return "HttpError";
        case ServiceStatus::DecodeError:
            return "DecodeError";
        case ServiceStatus::FunctionError:
            return "FunctionError";
        case ServiceStatus::NotLoggedIn:
            return "NotLoggedIn";
        case ServiceStatus::NotFound:
            return "NotFound";
        case ServiceStatus::InvalidArgument:
            return "InvalidArgument";
        case ServiceStatus::StorageError:
            return "StorageError";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string ServiceResult::Describe() const {
    std::string text = ServiceStatusName(status);
    // Parts that are unset add nothing. DecodeError with status 200 and the message "bad reply"
    // gives "DecodeError 200: bad reply"; with status 0 it is "DecodeError: bad reply".
    if (httpStatus != 0) text += " " + std::to_string(httpStatus);
    if (!message.empty()) text += ": " + message;
    return text;
}

}  // namespace services
