#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A letter or digit of any script (Unicode's letters, their combining vowel signs and the digits of every
// script), as the C library's UTF-8 character classes define them. Without those classes on the machine
// only ASCII letters and digits count.
bool IsLetterOrDigit(std::uint32_t codepoint);

// The code point whose UTF-8 form starts at `at` (inside the text), moving `at` past it; nothing, with `at`
// left alone, for an ill-formed sequence (a stray or cut-off byte, an overlong form, a surrogate, a value
// past U+10FFFF).
std::optional<std::uint32_t> NextUtf8CodePoint(std::string_view text, std::size_t& at);

// Whether the whole text is well-formed UTF-8 in that sense.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (surrogates and values past U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, std::uint32_t codepoint);

}  // namespace engine
