#pragma once

// Reading helpers shared by the .cpp files that parse records; includes nlohmann-json, so keep it out of
// other headers.

#include "engine/base/color.h"
#include "engine/base/vector3.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace json_read {

using Json = nlohmann::json;

// Thrown inside a reader and turned into its error text by Run.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Records nest a few levels; deeper or longer texts come from outside and are refused before parsing
// (a small compressed text can inflate to millions of brackets, which the parser would build as values).
inline constexpr int kMaxDepth = 64;
inline constexpr std::size_t kMaxTextBytes = 2u * 1024u * 1024u;

// Why text is refused unparsed ("nested deeper than 64 levels", "longer than ... bytes"); empty when not.
std::string RefusalOf(std::string_view text);

// Parses text and runs fn on the value; any failure becomes false with the reason in error.
template <class Fn>
bool Run(std::string_view text, std::string& error, Fn&& fn) {
    if (std::string refusal = RefusalOf(text); !refusal.empty()) {
        error = std::move(refusal);
        return false;
    }
    try {
        const Json value = Json::parse(text.begin(), text.end());
        fn(value);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// A member by its declared name: exact match first, then ignoring case.
const Json* FindMember(const Json& object, std::string_view name);

const Json& RequireObject(const Json& value);

int Int(const Json& value);
float Float(const Json& value);
bool Bool(const Json& value);
std::string String(const Json& value);
std::optional<std::string> NullableString(const Json& value);
std::optional<std::vector<int>> NullableIntArray(const Json& value);
std::optional<std::vector<float>> NullableFloatArray(const Json& value);

// [r, g, b, a] and [x, y, z].
engine::Color Color(const Json& value);
engine::Vector3 Vector3(const Json& value);

// An enumeration given as its number or its name (names[i] is the name of value i).
int Enum(const Json& value, std::span<const std::string_view> names);

// Sets target from the member when it is present; absent members keep target as it was.
template <class T, class Get>
void Member(const Json& object, std::string_view name, T& target, Get get) {
    if (const Json* m = FindMember(object, name)) target = get(*m);
}

}  // namespace json_read
