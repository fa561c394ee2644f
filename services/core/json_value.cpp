/*
 * Holds a JSON value behind a shared pointer to const, so copies share one value.
 */
#include "services/core/json_value.h"

#include <nlohmann/json.hpp>

#include "services/core/bounded_json.h"

namespace services {
namespace {

const std::shared_ptr<const nlohmann::json>& NullValue() {
    // Built once, on first use, and shared by the null values made here. Both constructors set the
    // pointer, so the accessors can dereference it unchecked.
    static const auto null = std::make_shared<const nlohmann::json>();
    return null;
}

}  // namespace

JsonValue::JsonValue() : value_(NullValue()) {}

JsonValue::JsonValue(nlohmann::json value)
    : value_(value.is_null() ? NullValue() : std::make_shared<const nlohmann::json>(std::move(value))) {}

bool JsonValue::IsNull() const {
    return value_->is_null();
}

const nlohmann::json& JsonValue::Get() const {
    return *value_;
}

std::string JsonValue::Dump() const {
    return DumpJson(*value_);
}

}  // namespace services
