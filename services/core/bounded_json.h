#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace services {

// Limits on JSON that comes from outside (replies, files).
struct JsonLimits {
    std::size_t maxBytes = 4 * 1024 * 1024;
    // Arrays and objects nested deeper than this are refused before parsing.
    int maxDepth = 64;
};

// Parses without throwing. On failure `out` is left unchanged and `error` (when given) says why.
bool ParseJsonBounded(std::string_view text, nlohmann::json& out, const JsonLimits& limits = {},
                      std::string* error = nullptr);

// Compact JSON text that never throws: invalid UTF-8 in strings becomes U+FFFD.
std::string DumpJson(const nlohmann::json& value);

}  // namespace services
