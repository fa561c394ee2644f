/*
 * Checks and rewrites text byte by byte before it is used in names, headers, URLs or logs.
 */
#include "services/core/text_safety.h"

#include <cstdint>

namespace services {

bool IsPlainName(std::string_view text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text) {
        // Explicit ASCII ranges keep the answer independent of the locale, which isalnum would
        // not.
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool HasControlCharacters(std::string_view text) {
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so
        // UTF-8 letters would count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // The high four bits give the first digit, the low four the second: "/" is 0x2F, so 2
            // and 15 become "%2F".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string SanitizeForLog(std::string_view text, std::size_t maxLength) {
    bool cut = false;
    if (text.size() > maxLength) {
        // The byte at end is the first one dropped; while it continues a character, the cut moves
        // back. With maxLength 4, "abc" plus a three-byte character is cut at 3, giving "abc...".
        std::size_t end = maxLength;
        // Back up to the start of a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    // Added after the cut, so the result can be three bytes longer than maxLength.
    if (cut) out += "...";
    return out;
}

}  // namespace services
