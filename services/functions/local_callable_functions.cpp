/*
 * Answers calls inside the process: DoCall first appends the call to the sink file, then runs the
 * handler for the name, then delivers the result through the queue.
 */
#include "services/functions/local_callable_functions.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/core/bounded_json.h"

namespace services {

LocalCallableFunctions::LocalCallableFunctions(MainThreadQueue& queue, std::filesystem::path sinkFile)
    : CallableFunctions(queue), sinkFile_(std::move(sinkFile)) {}

void LocalCallableFunctions::SetHandler(const std::string& name, Handler handler) {
    // A second handler for the same name replaces the first; an empty one counts as no handler in
    // DoCall.
    handlers_[name] = std::move(handler);
}

void LocalCallableFunctions::DoCall(const std::string& name, const nlohmann::json& data,
                                    FunctionCallback done, CancelToken cancel) {
    FunctionResult result;
    if (!sinkFile_.empty()) {
        std::ofstream out(sinkFile_, std::ios::app | std::ios::binary);
        out << DumpJson(nlohmann::json{{"function", name}, {"data", data}}) << '\n';
        // Also true when the open failed, because output to a failed stream does nothing. The
        // handler is then skipped.
        if (!out) {
            // Repeated failures are logged once, but each still ends its call in StorageError.
            if (!warned_)
                engine::Log::Error("Function calls could not be recorded in {}", sinkFile_.string());
            warned_ = true;
            result.status = ServiceStatus::StorageError;
            result.message = "could not record the call";
        }
    }
    if (result.Ok()) {
        const auto handler = handlers_.find(name);
        if (handler != handlers_.end() && handler->second) result.result = JsonValue(handler->second(data));
    }
    Deliver(std::move(done), std::move(result), std::move(cancel));
}

}  // namespace services
