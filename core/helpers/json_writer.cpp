/*
 * Each function appends to the caller's string and keeps what is already there, so a larger
 * document grows in one buffer through calls in turn; only FloatText makes a string of its own, by
 * running AppendFloat on an empty one. Numbers go through std::to_chars, which ignores the locale,
 * so the decimal sign is '.' everywhere.
 */
#include "core/helpers/json_writer.h"

#include <charconv>
#include <cmath>

namespace json_text {

void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the characters not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass too, so UTF-8 sequences are copied whole; as plain signed chars
        // they would compare below 0x20.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The remaining control characters are below 0x20, so two hex digits are enough:
                // 0x1f ends in 1f.
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "0.0";
        return;
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    out += text;
    // The value 1 comes out as "1" and becomes "1.0", while "1e+20" has an 'e' and stays.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendInt(std::string& out, std::int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void AppendBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

std::string FloatText(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
}

}  // namespace json_text
