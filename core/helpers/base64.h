#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 (RFC 4648): "+/" alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Nothing when the text is not canonical Base64 (wrong length, stray characters or padding).
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);
