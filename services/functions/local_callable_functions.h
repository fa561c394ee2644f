#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "services/functions/callable_functions.h"

namespace services {

// The embedded default: every call is appended to a sink file as one JSON line
// {"function": name, "data": ...}; a handler set for the name gives the result, else it is null.
class LocalCallableFunctions : public CallableFunctions {
public:
    using Handler = std::function<nlohmann::json(const nlohmann::json& data)>;

    // An empty `sinkFile` records nothing.
    LocalCallableFunctions(MainThreadQueue& queue, std::filesystem::path sinkFile);

    void SetHandler(const std::string& name, Handler handler);

    bool IsRemote() const override { return false; }

protected:
    void DoCall(const std::string& name, const nlohmann::json& data, FunctionCallback done,
                CancelToken cancel) override;

private:
    std::filesystem::path sinkFile_;
    std::map<std::string, Handler> handlers_;
    bool warned_ = false;
};

}  // namespace services
