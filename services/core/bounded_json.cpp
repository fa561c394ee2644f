#include "services/core/bounded_json.h"

#include <nlohmann/json.hpp>

namespace services {

int JsonTextDepth(std::string_view text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > stopAbove) return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool ParseJsonBounded(std::string_view text, nlohmann::json& out, const JsonLimits& limits,
                      std::string* error) {
    auto fail = [&](const char* why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (text.size() > limits.maxBytes) return fail("JSON text too large");
    if (JsonTextDepth(text, limits.maxDepth) > limits.maxDepth) return fail("JSON nested too deeply");
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return fail("malformed JSON");
    out = std::move(parsed);
    return true;
}

std::string DumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace services
