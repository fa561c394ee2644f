#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/unicode.h"

namespace services {

// True for 1..maxLength characters of [0-9A-Za-z_-]: safe as a database key, a file or folder name
// and a URL path segment as it stands (app versions, function names, storage keys).
bool IsPlainName(std::string_view text, std::size_t maxLength = 64);

// Well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
using engine::IsValidUtf8;

// True when the text holds a byte below 0x20 or the byte 0x7F.
bool HasControlCharacters(std::string_view text);

// Every byte outside RFC 3986's unreserved set (A-Z a-z 0-9 - . _ ~) as %XX.
std::string PercentEncode(std::string_view text);

// Outside text made fit for one log line: control characters become '?', and it is cut to maxLength
// bytes (on a UTF-8 boundary) with "..." after it.
std::string SanitizeForLog(std::string_view text, std::size_t maxLength = 200);

}  // namespace services
