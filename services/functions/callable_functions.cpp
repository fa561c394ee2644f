/*
 * Lets a name that passes IsPlainName through to the derived class and answers a bad one itself
 * with InvalidArgument.
 */
#include "services/functions/callable_functions.h"

#include <nlohmann/json.hpp>

#include "services/core/post_result.h"
#include "services/core/text_safety.h"

namespace services {

CancelToken CallableFunctions::Call(std::string_view name, const nlohmann::json& data,
                                    FunctionCallback done) {
    CancelToken cancel;
    if (!IsPlainName(name)) {
        FunctionResult refusal;
        refusal.status = ServiceStatus::InvalidArgument;
        refusal.message = "invalid function name";
        // The refusal is posted to the queue like other results, so the callback does not run
        // inside Call.
        Deliver(std::move(done), std::move(refusal), cancel);
    } else {
        // The token is copied here because the caller gets it back below.
        DoCall(std::string(name), data, std::move(done), cancel);
    }
    return cancel;
}

void CallableFunctions::Deliver(FunctionCallback done, FunctionResult result, CancelToken cancel) const {
    PostResult(queue_, std::move(done), std::move(result), std::move(cancel));
}

}  // namespace services
