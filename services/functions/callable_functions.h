#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "services/core/cancel_token.h"
#include "services/core/json_value.h"
#include "services/core/main_thread_queue.h"
#include "services/core/service_status.h"

namespace services {

struct FunctionResult : ServiceResult {
    // What the function returned; null when it returned nothing.
    JsonValue result;
};

using FunctionCallback = std::function<void(const FunctionResult&)>;

// Named server functions called with one JSON value. Main thread only; every call ends in exactly one
// callback from the main-thread queue. A name outside [0-9A-Za-z_-] ends in InvalidArgument.
class CallableFunctions {
public:
    virtual ~CallableFunctions() = default;
    CallableFunctions(const CallableFunctions&) = delete;
    CallableFunctions& operator=(const CallableFunctions&) = delete;

    CancelToken Call(std::string_view name, const nlohmann::json& data, FunctionCallback done = {});

    virtual bool IsRemote() const = 0;

protected:
    explicit CallableFunctions(MainThreadQueue& queue) : queue_(queue) {}

    virtual void DoCall(const std::string& name, const nlohmann::json& data, FunctionCallback done,
                        CancelToken cancel) = 0;
    void Deliver(FunctionCallback done, FunctionResult result, CancelToken cancel) const;

private:
    MainThreadQueue& queue_;
};

}  // namespace services
