#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace services {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of `data` (FIPS 180-4).
Sha256Digest Sha256(std::string_view data);

// HMAC-SHA256 (RFC 2104) of `message` under `key`.
Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// Lowercase hex of the first `bytes` bytes.
std::string ToHex(const Sha256Digest& digest, std::size_t bytes = 32);

}  // namespace services
