/*
 * Classifies code points and decodes, validates and encodes UTF-8. NextUtf8CodePoint is the strict
 * decoder; IsValidUtf8 skips leading ASCII and then calls it until the text ends or a sequence
 * fails. AppendUtf8 does the reverse mapping. The one piece of shared state is the locale handle
 * behind IsLetterOrDigit, created on first use.
 */
#include "engine/base/unicode.h"

#include <locale.h>
#include <wctype.h>

#include <cstring>

namespace engine {
namespace {

// The classes of the C.UTF-8 locale, made once; they do not depend on the user's locale settings.
locale_t Utf8Classes() {
    // A failed newlocale leaves a null handle that is kept too, so creation is not tried again.
    static const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return classes;
}

}  // namespace

bool IsLetterOrDigit(std::uint32_t cp) {
    if (cp < 0x80) {
        return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    }
    const locale_t classes = Utf8Classes();
    if (classes == static_cast<locale_t>(nullptr) || cp > 0x10FFFF) return false;
    return iswalnum_l(static_cast<wint_t>(cp), classes) != 0;
}

std::optional<std::uint32_t> NextUtf8CodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // The lead byte's high bits give the length and its low bits start the value. E2 82 AC gives
    // length 3 and cp 2, then 0x82, then 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // Must come before the loop, which reads up to at + length - 1.
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so it is refused as overlong.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    at += length;
    return cp;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    // Plain ASCII, eight bytes at a time.
    for (std::uint64_t word; at + 8 <= text.size(); at += 8) {
        // The mask tests the top bit of every byte, so byte order does not matter, and memcpy
        // allows any alignment. On a hit, at still points to the start of this word, and the loop
        // below decodes from there.
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (at < text.size()) {
        if (!NextUtf8CodePoint(text, at)) return false;
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    // Replaced before the length is chosen, so 0xD800 is written as EF BF BD.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits (3) go in the lead byte, the low six (0x29) in the
        // next.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace engine
