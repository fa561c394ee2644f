#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Compact JSON text in the forms stored files and records use. Writing goes through here rather than
// nlohmann-json because a 32-bit float must be written as its own shortest text, not widened to double.
namespace json_text {

// A JSON string: quote, backslash and control characters escaped, everything else as it is.
void AppendString(std::string& out, std::string_view text);

// Shortest text that reads back to the same 32-bit value, with ".0" when it has no '.' or exponent.
// Non-finite values have no JSON form and are written as 0.0.
void AppendFloat(std::string& out, float value);

void AppendInt(std::string& out, std::int64_t value);

void AppendBool(std::string& out, bool value);

inline void AppendNull(std::string& out) {
    out += "null";
}

std::string FloatText(float value);

}  // namespace json_text
