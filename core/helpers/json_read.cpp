/*
 * Turns parsed JSON values into C++ types, strictly: a value of the wrong kind or out of range
 * throws ReadError rather than being coerced. Run asks RefusalOf about the raw text before it
 * parses, then hands the value to a reader built from these functions and turns what they throw
 * into its error text. Record readers reach their fields through FindMember, and the Nullable
 * functions map JSON null to an empty optional.
 */
#include "core/helpers/json_read.h"

#include <cmath>
#include <limits>

#include "engine/base/json_depth.h"

namespace json_read {

namespace {

// Folds only the ASCII letters, independent of locale; other bytes, including those of UTF-8
// sequences, must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string RefusalOf(std::string_view text) {
    // The cheap size test goes first, so the nesting scan never runs over a text above the limit.
    // Both limits are inclusive: exactly kMaxTextBytes still passes.
    if (text.size() > kMaxTextBytes) return "longer than " + std::to_string(kMaxTextBytes) + " bytes";
    if (engine::JsonNestingDepth(text, kMaxDepth) > kMaxDepth)
        return "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return {};
}

// The pointer refers into object and is valid only while that lives unchanged. A member holding
// null is still found, so Member passes it to its getter, and Int, for example, then throws.
const Json* FindMember(const Json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(std::string(name));
    if (it != object.end()) return &*it;
    // Reached only without an exact match, so asking for "Id" never picks "ID" when both exist.
    for (auto i = object.begin(); i != object.end(); ++i) {
        if (EqualsIgnoreCase(i.key(), name)) return &i.value();
    }
    return nullptr;
}

const Json& RequireObject(const Json& value) {
    if (!value.is_object()) throw ReadError("expected an object");
    return value;
}

int Int(const Json& value) {
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. They are compared as such, since
        // 18446744073709551615 read as int64 would turn into -1 and pass the range test.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                throw ReadError("integer out of range");
            return static_cast<int>(u);
        }
        const auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            throw ReadError("integer out of range");
        }
        return static_cast<int>(i);
    }
    // Numbers written with a fraction or exponent end here too: 1.0 is refused although its value
    // is whole.
    throw ReadError("expected an integer");
}

float Float(const Json& value) {
    if (!value.is_number()) throw ReadError("expected a number");
    const double d = value.get<double>();
    // Checked while still a double, because narrowing a value such as 1e39 to float is undefined.
    // Integers are accepted, so 5 reads as 5.0.
    if (std::abs(d) > std::numeric_limits<float>::max()) throw ReadError("number out of range");
    return static_cast<float>(d);
}

bool Bool(const Json& value) {
    if (!value.is_boolean()) throw ReadError("expected true or false");
    return value.get<bool>();
}

std::string String(const Json& value) {
    if (!value.is_string()) throw ReadError("expected a string");
    return value.get<std::string>();
}

std::optional<std::string> NullableString(const Json& value) {
    // null gives nothing, whereas "" gives a present but empty string; callers can tell the two
    // apart.
    if (value.is_null()) return std::nullopt;
    return String(value);
}

std::optional<std::vector<int>> NullableIntArray(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) throw ReadError("expected an array");
    std::vector<int> out;
    out.reserve(value.size());
    // One bad element fails the whole array: [1, null] throws, while [] gives an empty vector.
    for (const Json& e : value)
        out.push_back(Int(e));
    return out;
}

std::optional<std::vector<float>> NullableFloatArray(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) throw ReadError("expected an array");
    std::vector<float> out;
    out.reserve(value.size());
    for (const Json& e : value)
        out.push_back(Float(e));
    return out;
}

engine::Color Color(const Json& j) {
    // The size is tested before indexing, as operator[] on a const array does not check bounds.
    if (!j.is_array() || j.size() != 4) throw ReadError("expected [r, g, b, a]");
    return {Float(j[0]), Float(j[1]), Float(j[2]), Float(j[3])};
}

engine::Vector3 Vector3(const Json& j) {
    if (!j.is_array() || j.size() != 3) throw ReadError("expected [x, y, z]");
    return {Float(j[0]), Float(j[1]), Float(j[2])};
}

int Enum(const Json& value, std::span<const std::string_view> names) {
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The position in names is the value, so names must be in value order, starting at 0.
            if (EqualsIgnoreCase(names[i], s)) return static_cast<int>(i);
        }
        throw ReadError("unknown enumeration name: " + s);
    }
    // A number is returned as it stands, without being compared with the size of names.
    return Int(value);
}

}  // namespace json_read
