/*
 * Turns outside text into JSON under size and depth limits, and JSON into compact text.
 */
#include "services/core/bounded_json.h"

#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"

namespace services {

bool ParseJsonBounded(std::string_view text, nlohmann::json& out, const JsonLimits& limits,
                      std::string* error) {
    auto fail = [&](const char* why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (text.size() > limits.maxBytes) return fail("JSON text too large");
    // Measured on the raw text, before the parser builds anything. The limit itself is allowed:
    // with maxDepth 8, eight levels pass and nine fail.
    if (engine::JsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return fail("JSON nested too deeply");
    // The false argument makes bad input yield a discarded value instead of an exception.
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return fail("malformed JSON");
    out = std::move(parsed);
    return true;
}

std::string DumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace services
