#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A letter or digit of any script (Unicode's letters, their combining vowel signs and the digits of every
// script), as the C library's UTF-8 character classes define them. Without those classes on the machine
// only ASCII letters and digits count.
bool IsLetterOrDigit(std::uint32_t codepoint);

// Appends the UTF-8 form of a code point (surrogates and values past U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, std::uint32_t codepoint);

}  // namespace engine
