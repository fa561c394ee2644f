/*
 * Turns numbers and small vector types into text and parses numbers back with to_chars and
 * from_chars, so the result does not depend on the locale. One path writes the fewest digits that
 * read back to the same value; the other starts from those digits and rounds them in decimal to a
 * fixed number of places. The public number functions are thin wrappers that choose the type for
 * the shared templates.
 */
#include "engine/base/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/base/color.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/base/vector4.h"

namespace engine {
namespace {

template <class T>
std::string ShortestText(T value, bool forcePoint) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), value);
    std::string out(buf, res.ptr);
    // 3.0f comes out as "3" and becomes "3.0"; 1e+20 already reads as a floating value, and inf
    // and nan must stay as they are.
    if (forcePoint && std::isfinite(value) && out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// Rounds the decimal digits of a shortest scientific text ("-1.2345e-05") to `decimals` places.
std::string FixedFromScientific(std::string_view sci, int decimals) {
    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    // value * 10^decimals has `keep` digits before the point.
    const int n = static_cast<int>(digits.size());
    // Position in digits where rounding cuts. For 1.2345e-05 at 6 decimals it is -5 + 1 + 6 = 2:
    // "12" is kept, the next digit 3 rounds down and the text becomes 0.000012.
    const int keep = exponent + 1 + decimals;
    std::string scaled;
    if (keep < 0) {
        scaled = "0";
    } else if (keep == 0) {
        scaled = digits[0] >= '5' ? "1" : "0";
    } else {
        scaled = digits.substr(0, static_cast<std::size_t>(std::min(keep, n)));
        if (keep > n) scaled.append(static_cast<std::size_t>(keep - n), '0');
        // Halves round away from zero, judged on the shortest digits: 2.675 at 2 decimals gives
        // 2.68, though the stored binary value is slightly lower.
        if (keep < n && digits[static_cast<std::size_t>(keep)] >= '5') {
            int i = static_cast<int>(scaled.size()) - 1;
            while (i >= 0 && scaled[static_cast<std::size_t>(i)] == '9')
                scaled[static_cast<std::size_t>(i--)] = '0';
            // Every kept digit was 9: 9.99 at 1 decimal goes from "99" to "00" and then "100",
            // which prints as 10.0.
            if (i < 0) {
                scaled.insert(scaled.begin(), '1');
            } else {
                ++scaled[static_cast<std::size_t>(i)];
            }
        }
    }
    // Pads until at least one digit stands before the point; the subtraction for intLen relies on
    // it.
    if (static_cast<int>(scaled.size()) <= decimals)
        scaled.insert(0, static_cast<std::size_t>(decimals + 1) - scaled.size(), '0');
    const bool allZero = scaled.find_first_not_of('0') == std::string::npos;

    std::string out;
    // A value that rounds to zero loses its sign: -0.001 at 2 decimals prints as 0.00.
    if (negative && !allZero) out += '-';
    const std::size_t intLen = scaled.size() - static_cast<std::size_t>(decimals);
    std::size_t start = 0;
    while (start + 1 < intLen && scaled[start] == '0')
        ++start;  // leading zeros of the integer part
    out.append(scaled, start, intLen - start);
    if (decimals > 0) {
        out += '.';
        out.append(scaled, intLen, std::string::npos);
    }
    return out;
}

template <class T>
std::string Fixed(T value, int decimals) {
    // inf and nan have no exponent for FixedFromScientific to find.
    if (!std::isfinite(value)) return ShortestText(value, false);
    decimals = std::clamp(decimals, 0, 15);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
    return FixedFromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), decimals);
}

std::string_view Trim(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus itself but no plus. With the plus removed, "+-5" would parse as
        // -5, so a second sign is refused here.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    T value{};
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters or a value out of range fail the whole parse: "12abc" gives nothing, and
    // so does "1.5" read as an int.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string FloatToString(float value, bool forcePoint) {
    return ShortestText(value, forcePoint);
}
std::string DoubleToString(double value, bool forcePoint) {
    return ShortestText(value, forcePoint);
}

std::string FormatFixed(double value, int decimals) {
    return Fixed(value, decimals);
}
// Works on the float's own shortest digits: 0.1f at 15 decimals is 0.100000000000000, while
// widening it to double first would give 0.100000001490116.
std::string FormatFixed(float value, int decimals) {
    return Fixed(value, decimals);
}

std::optional<int> TryParseInt(std::string_view text) {
    return ParseNumber<int>(text);
}
std::optional<std::int64_t> TryParseInt64(std::string_view text) {
    return ParseNumber<std::int64_t>(text);
}
std::optional<float> TryParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}
std::optional<double> TryParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}

// Components are not rounded to a fixed number of places, so a finite one read back with
// TryParseFloat gives the same float.
std::string ToString(const Vector2& v) {
    return "(" + FloatToString(v.x) + ", " + FloatToString(v.y) + ")";
}
std::string ToString(const Vector3& v) {
    return "(" + FloatToString(v.x) + ", " + FloatToString(v.y) + ", " + FloatToString(v.z) + ")";
}
std::string ToString(const Vector4& v) {
    return "(" + FloatToString(v.x) + ", " + FloatToString(v.y) + ", " + FloatToString(v.z) + ", " +
           FloatToString(v.w) + ")";
}
std::string ToString(const Quaternion& q) {
    return "(" + FloatToString(q.x) + ", " + FloatToString(q.y) + ", " + FloatToString(q.z) + ", " +
           FloatToString(q.w) + ")";
}
std::string ToString(const Color& c) {
    return "RGBA(" + FloatToString(c.r) + ", " + FloatToString(c.g) + ", " + FloatToString(c.b) + ", " +
           FloatToString(c.a) + ")";
}

}  // namespace engine
