#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;

// Shortest text that reads back as the same float ("0.1", "1e-45", "3.4028235e+38"). With
// forcePoint an integral value gets ".0" ("2.0"); exponent forms are left as they are.
std::string FloatToString(float value, bool forcePoint = false);
// Shortest text that reads back as the same double.
std::string DoubleToString(double value, bool forcePoint = false);

// Exactly `decimals` digits after '.', none (and no '.') for decimals <= 0; at most 15 decimals.
// Rounds the value's shortest text half away from zero, so 1.005f gives "1.01" and 2.5 with no
// decimals gives "3"; a result of zero never carries a minus sign. Non-finite values give "nan",
// "inf" or "-inf".
std::string FormatFixed(double value, int decimals);
std::string FormatFixed(float value, int decimals);
inline std::string FormatFixed(int value, int decimals) {
    return FormatFixed(static_cast<double>(value), decimals);
}

// Invariant-culture parsing: surrounding blanks allowed, optional leading '+', the whole text must
// be the number. nullopt on anything else (including out-of-range values).
std::optional<int> TryParseInt(std::string_view text);
std::optional<std::int64_t> TryParseInt64(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);
std::optional<double> TryParseDouble(std::string_view text);

// "(x, y, z)" with shortest float texts, for logs.
std::string ToString(const Vector2& v);
std::string ToString(const Vector3& v);
std::string ToString(const Vector4& v);
std::string ToString(const Quaternion& q);
std::string ToString(const Color& c);

}  // namespace engine
