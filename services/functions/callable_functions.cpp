#include "services/functions/callable_functions.h"

#include <nlohmann/json.hpp>

#include "services/core/text_safety.h"

namespace services {

CancelToken CallableFunctions::Call(std::string_view name, const nlohmann::json& data, FunctionCallback done) {
    CancelToken cancel;
    if (!IsPlainName(name)) {
        FunctionResult refusal;
        refusal.status = ServiceStatus::InvalidArgument;
        refusal.message = "invalid function name";
        Deliver(std::move(done), std::move(refusal), cancel);
    } else {
        DoCall(std::string(name), data, std::move(done), cancel);
    }
    return cancel;
}

void CallableFunctions::Deliver(FunctionCallback done, FunctionResult result, CancelToken cancel) const {
    queue_.Post([done = std::move(done), result = std::move(result), cancel]() mutable {
        if (cancel.IsCancelled()) {
            result = FunctionResult{};
            result.status = ServiceStatus::Cancelled;
            result.message = "cancelled";
        }
        if (done) done(result);
    });
}

}  // namespace services
