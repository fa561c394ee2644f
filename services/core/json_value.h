#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace services {

// A JSON value handed to callbacks: shared and immutable, so results copy cheaply. Default: null.
class JsonValue {
public:
    JsonValue();
    explicit JsonValue(nlohmann::json value);

    bool IsNull() const;
    const nlohmann::json& Get() const;
    // Compact JSON text; "null" for null.
    std::string Dump() const;

private:
    std::shared_ptr<const nlohmann::json> value_;
};

}  // namespace services
